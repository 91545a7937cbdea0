/*
 * Holds the backend's address, key and session in memory, and fills the session from the secret
 * store in a task that initialize starts.
 */
#include "platform/backend_client.h"

#include "core/utils/task_spawner.h"
#include "platform/secret_store.h"

#include <QCoreApplication>

namespace velto {

BackendClient &backendClient()
{
    static BackendClient *client = new BackendClient(QCoreApplication::instance());
    return *client;
}

void BackendClient::initialize(const QString &url, const QString &anonKey)
{
    m_url = url;
    // A loop, so an address ending in two slashes loses both.
    while (m_url.endsWith(u'/'))
        m_url.chop(1);
    m_anonKey = anonKey;
    m_initialized = true;
    // initialize returns without awaiting this, so being initialized does not yet mean the stored
    // session is loaded.
    spawnGuarded(restoreSession(), QStringLiteral("BackendClient.restoreSession"));
}

QCoro::Task<void> BackendClient::restoreSession()
{
    const std::optional<QString> stored = co_await secretStore().read(kSessionKey);
    if (stored && !stored->isEmpty()) {
        m_session = stored;
        emit sessionRestored();
    }
}

void BackendClient::reset()
{
    m_initialized = false;
    m_url.clear();
    m_anonKey.clear();
    m_session.reset();
}

} // namespace velto
