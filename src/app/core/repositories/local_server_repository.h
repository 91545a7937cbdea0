#pragma once

#include "core/repositories/local_server_api.h"

namespace velto {

// LocalServerApi over the process's network access manager. No time-out is
// set and nothing is retried: a request waits as long as the server takes,
// and every failure reaches the caller as a LocalServerError.
class LocalServerRepository : public LocalServerApi {
public:
    // The base address defaults to localServerBaseUrl() at construction.
    // With a transfer limit (scaled by the delay pace), a request that has
    // not ended by then fails with "Connection timeout".
    explicit LocalServerRepository(QString baseUrl = {}, std::optional<int> transferTimeoutMs = std::nullopt);

    QCoro::Task<LocalServerResponse> post(QString path, std::optional<Json> data = std::nullopt,
                                          QueryParameters queryParameters = {}) override;
    QCoro::Task<LocalServerResponse> get(QString path) override;
    QCoro::Task<LocalServerResponse> getSelectedTracks() override;

    const QString &baseUrl() const { return m_baseUrl; }

private:
    QCoro::Task<LocalServerResponse> send(QByteArray method, QString path, std::optional<Json> data);

    QString m_baseUrl;
    std::optional<int> m_transferTimeoutMs;
};

} // namespace velto
