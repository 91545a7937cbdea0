#pragma once

#include "core/utils/json.h"

#include <QString>
#include <optional>

namespace velto {

// The signed-in user as the backend's authentication service describes it.
struct BackendUser {
    QString id;
    QString email;
    Json userMetadata = Json::object();
    // The whole record as received, so nothing the service sends is lost
    // when the session is stored and read back.
    Json raw = Json::object();

    static BackendUser fromJson(const Json &j);
    Json toJson() const { return raw; }
};

// One sign-in session: the access token sent with every call, the refresh
// token that renews it, and when the access token runs out.
struct BackendSession {
    // A token this close to its end counts as expired already.
    static constexpr qint64 kExpiryMarginSeconds = 30;

    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("bearer");
    qint64 expiresIn = 0;
    // Seconds since the epoch; absent when the service gave no lifetime.
    std::optional<qint64> expiresAt;
    BackendUser user;

    // From a token reply of the service (or a stored session); `nowSeconds`
    // turns "expires_in" into "expires_at" when the reply has no end time.
    static std::optional<BackendSession> fromJson(const Json &j, qint64 nowSeconds);
    Json toJson() const;

    bool isExpired(qint64 nowSeconds) const;
};

} // namespace velto
