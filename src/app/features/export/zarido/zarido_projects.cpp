/*
 * Answers each token's project list from memory after the first fetch, rethrowing a kept failure
 * in the same way, until invalidate() empties the store.
 */
#include "features/export/zarido/zarido_projects.h"

#include "core/utils/errors.h"
#include "features/export/zarido/zarido_client.h"

#include <QPointer>

namespace velto {

QCoro::Task<Json> ZaridoProjects::projects(QString baseUrl, QString token)
{
    if (auto it = m_kept.constFind(token); it != m_kept.cend()) {
        if (it->failed)
            throw VeltoError(it->error);
        co_return it->list;
    }
    // This object may be deleted during the await, so the guard is tested before any member is
    // touched again.
    QPointer<ZaridoProjects> self(this);
    const quint64 generation = m_generation;
    Entry entry;
    try {
        const ZaridoClient client(baseUrl);
        entry.list = co_await client.listProjects(token);
    } catch (const std::exception &e) {
        entry.failed = true;
        entry.error = errorText(e);
    }
    // A list fetched before an invalidation is handed out but not kept.
    if (self && generation == m_generation)
        m_kept.insert(token, entry);
    if (entry.failed)
        throw VeltoError(entry.error);
    co_return entry.list;
}

void ZaridoProjects::invalidate()
{
    m_kept.clear();
    m_artwork.forgetFailures();
    // Raised before the signal, so a watcher that asks again at once starts under the new
    // generation.
    ++m_generation;
    emit invalidated();
}

} // namespace velto
