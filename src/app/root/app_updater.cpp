/*
 * Compares the running version with a release row from the backend and offers the installer in a
 * notice when the release is newer. runUpdateCheck makes the updater and keeps it while the check
 * runs. A pass that throws, be it on the request, a missing column or a missing navigator, is
 * repeated after a wait, and the first pass without an error ends the check. The notice outlives
 * the updater, so its click handlers hold nothing that belongs to it.
 */
#include "root/app_updater.h"

#include "core/config/app_version.h"
#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/link_notice.h"
#include "platform/backend_client.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/update_notice.h"

#include <QPointer>
#include <QUrl>

namespace velto {

namespace {
QString columnText(const Json &row, const char *column)
{
    if (!row.is_object() || !row.contains(column))
        throw VeltoError(QStringLiteral("The release has no \"") + QString::fromLatin1(column) + u'"');
    return json::textOf(row[column]);
}

// The address and the weak pointers are taken by value, so the coroutine has its own copies while
// it waits for the link to open. The notice or the navigator may be deleted meanwhile, hence the
// test afterwards.
QCoro::Task<void> openInstaller(QString address, QPointer<UpdateNotice> notice, QPointer<Navigator> navigator,
                                UrlOpener &opener)
{
    co_await openLink(address, navigator, opener);
    if (notice && navigator)
        notice->hideNotice();
    co_return;
}
} // namespace

QCoro::Task<void> VeltoUpdater::init() { co_await checkForUpdates(); }

QCoro::Task<void> VeltoUpdater::checkForUpdates()
{
    for (;;) {
        // A catch block cannot contain co_await, so the error text is carried out of it and the
        // wait happens below.
        QString failure;
        try {
            BackendQuery query(QStringLiteral("product_versions_logic"));
            query.order(QStringLiteral("release_date")).limit(1).single();
            const Json row = co_await m_backend.select(query);
            const QString remote = columnText(row, "version");
            printText(QStringLiteral("Current version: ") + appVersion());
            printText(QStringLiteral("Latest version: ") + remote);
            // Without a version of its own the program has nothing to compare, so the check ends
            // here and is not repeated.
            if (appVersion().isEmpty()) {
                logDebug(QStringLiteral("Current version unknown; skipping update check"));
                co_return;
            }
            if (!isRemoteVersionNewer(appVersion(), remote)) {
                logDebug(QStringLiteral("No updates available"));
                co_return;
            }
            logDebug(QStringLiteral("Current version: ") + appVersion());
            logDebug(QStringLiteral("Latest version: ") + remote);
            // These reads throw when a column is missing, so a row without "changelog", for
            // example, shows no notice and leads to another pass.
            logDebug(QStringLiteral("Changelog: ") + columnText(row, "changelog"));
            logDebug(QStringLiteral("Download URL: ") + columnText(row, "download_base_url"));
            logDebug(QStringLiteral("Is mandatory: ") + columnText(row, "mandatory_update"));
            showManualUpdateSnackBar(columnText(row, "installer_url"));
            co_return;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        printText(QStringLiteral("Error checking for updates: ") + failure);
        co_await delay(kRetryMs);
    }
}

void VeltoUpdater::showManualUpdateSnackBar(const QString &installerUrl)
{
    // The navigator is asked for only when a notice is due. Without one the throw goes back to
    // checkForUpdates, which runs the whole pass again, query included, 300,000 ms later.
    Navigator *navigator = m_root ? m_root() : nullptr;
    if (!navigator)
        throw StateError(QStringLiteral("No root navigator to show the update notice on"));
    QWidget *window = navigator->window();
    UpdateNotice *notice = UpdateNotice::show(window);
    QObject::connect(notice, &UpdateNotice::dismissClicked, notice, &UpdateNotice::hideNotice);
    QPointer<UpdateNotice> guard(notice);
    QPointer<Navigator> root(navigator);
    // The opener's address is captured rather than this, because the updater is gone once the
    // check has returned while the button can still be clicked.
    UrlOpener *opener = &m_urlOpener;
    QObject::connect(notice, &UpdateNotice::downloadClicked, notice, [installerUrl, guard, root, opener] {
        spawnGuarded(openInstaller(installerUrl, guard, root, *opener), QStringLiteral("update notice Download"));
    });
}

std::unique_ptr<AppUpdater> appUpdaterProvider(std::function<Navigator *()> root, BackendClient &backend,
                                               UrlOpener &urlOpener)
{
    // This throw comes before the retry loop, so it ends runUpdateCheck at once.
    if (!backend.isInitialized())
        throw StateError(QStringLiteral("The backend client is not initialised"));
    return std::make_unique<VeltoUpdater>(std::move(root), backend, urlOpener);
}

QCoro::Task<void> runUpdateCheck(std::function<Navigator *()> root, BackendClient &backend, UrlOpener &urlOpener)
{
    std::unique_ptr<AppUpdater> updater = appUpdaterProvider(std::move(root), backend, urlOpener);
    co_await updater->init();
}

} // namespace velto
