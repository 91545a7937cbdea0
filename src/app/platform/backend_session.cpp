#include "platform/backend_session.h"

#include <limits>

namespace velto {

BackendUser BackendUser::fromJson(const Json &j)
{
    BackendUser user;
    if (!j.is_object())
        return user;
    user.raw = j;
    user.id = json::stringOr(j, "id");
    user.email = json::stringOr(j, "email");
    const auto meta = j.find("user_metadata");
    if (meta != j.end() && meta->is_object())
        user.userMetadata = *meta;
    return user;
}

namespace {

// `now` plus a lifetime from the service, held at the ends of the range
// instead of wrapping (a lifetime of 2^63 - 1 s is "never" in practice).
qint64 endAfter(qint64 nowSeconds, qint64 lifetimeSeconds)
{
    qint64 end = 0;
    if (__builtin_add_overflow(nowSeconds, lifetimeSeconds, &end))
        return lifetimeSeconds > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return end;
}

} // namespace

std::optional<BackendSession> BackendSession::fromJson(const Json &j, qint64 nowSeconds)
{
    if (!j.is_object())
        return std::nullopt;
    BackendSession s;
    s.accessToken = json::stringOr(j, "access_token");
    s.refreshToken = json::stringOr(j, "refresh_token");
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty())
        return std::nullopt;
    s.tokenType = json::stringOr(j, "token_type", QStringLiteral("bearer"));
    s.expiresIn = json::intOr(j, "expires_in", 0);
    const auto at = j.find("expires_at");
    if (at != j.end() && at->is_number())
        s.expiresAt = json::intOr(j, "expires_at", 0);
    else if (j.contains("expires_in"))
        s.expiresAt = endAfter(nowSeconds, s.expiresIn);
    s.user = BackendUser::fromJson(j.value("user", Json::object()));
    return s;
}

Json BackendSession::toJson() const
{
    Json j = Json::object();
    j["access_token"] = accessToken;
    // A session the service gave no lifetime is stored without one, so it is
    // not read back as one that ends at once.
    if (expiresAt) {
        j["expires_in"] = expiresIn;
        j["expires_at"] = *expiresAt;
    }
    j["refresh_token"] = refreshToken;
    j["token_type"] = tokenType;
    j["user"] = user.toJson();
    return j;
}

bool BackendSession::isExpired(qint64 nowSeconds) const
{
    return expiresAt && nowSeconds + kExpiryMarginSeconds >= *expiresAt;
}

} // namespace velto
