/*
 * Attaches one client to each container through a named child object, which is looked up on every
 * call and created when absent. Reading and overriding share that child, so an override made
 * before the first read means no repository is built.
 */
#include "state/local_server_api_provider.h"

#include "core/repositories/local_server_repository.h"
#include "state/state_container.h"

#include <QObject>

namespace velto {

namespace {

// Keeps the client as a child of the container, so it lives exactly as
// long as the container does.
class LocalServerApiHolder : public QObject {
public:
    explicit LocalServerApiHolder(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("localServerApiProvider"));
    }
    std::shared_ptr<LocalServerApi> api;
};

LocalServerApiHolder &holderOf(StateContainer &container)
{
    // Only direct children are searched. The cast yields null for a child of another type with
    // this name.
    auto *holder = dynamic_cast<LocalServerApiHolder *>(container.findChild<QObject *>(
        QStringLiteral("localServerApiProvider"), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new LocalServerApiHolder(&container);
    return *holder;
}

} // namespace

LocalServerApi &localServerApiProvider(StateContainer &container)
{
    auto &holder = holderOf(container);
    if (!holder.api)
        holder.api = std::make_shared<LocalServerRepository>();
    return *holder.api;
}

void overrideLocalServerApi(StateContainer &container, std::shared_ptr<LocalServerApi> api)
{
    // Drops the holder's share of the previous client, so references read earlier may no longer be
    // valid. After a null client, the next read creates a repository.
    holderOf(container).api = std::move(api);
}

} // namespace velto
