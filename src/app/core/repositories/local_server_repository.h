#pragma once

#include "core/repositories/local_server_api.h"

#include <QUrl>

namespace velto {

// LocalServerApi over the process's network access manager. Nothing is
// retried: every failure reaches the caller as a LocalServerError (a
// NetworkUnavailableError, with the reason, when the network library cannot
// be opened).
class LocalServerRepository : public LocalServerApi {
public:
    // Without a limit of the caller's, a request may stay silent this long:
    // the long operations (a Logic Pro import of many files) answer only
    // when they are done.
    static constexpr int kDefaultLimitMs = 30 * 60 * 1000;

    // `baseUrl` is the local server's base address (PeerAddresses); a
    // trailing slash is dropped. A request in which no byte moves for the
    // transfer limit (scaled by the delay pace) fails with "Connection
    // timeout".
    explicit LocalServerRepository(QString baseUrl, std::optional<int> transferTimeoutMs = std::nullopt);

    QCoro::Task<LocalServerResponse> post(QString path, std::optional<Json> data = std::nullopt,
                                          QueryParameters queryParameters = {}) override;
    QCoro::Task<LocalServerResponse> get(QString path) override;
    QCoro::Task<LocalServerResponse> getSelectedTracks() override;
    // GET of the base address plus `pathAndQuery`, already encoded (a text
    // that is not a valid encoded address fails with "Invalid address: "
    // and the text). The body decoded as JSON whatever its content type; a
    // body that is not JSON fails with "Reply is not JSON".
    QCoro::Task<Json> getJson(QString pathAndQuery);

    const QString &baseUrl() const { return m_baseUrl; }

private:
    QCoro::Task<LocalServerResponse> send(QByteArray method, QUrl url, std::optional<Json> data);

    QString m_baseUrl;
    std::optional<int> m_transferTimeoutMs;
};

} // namespace velto
