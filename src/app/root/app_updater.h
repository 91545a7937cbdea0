#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class BackendClient;
class Navigator;
class UrlOpener;

// The update check: once per start, the newest released version from the
// backend; a newer one than the running program shows the update notice.
class AppUpdater {
public:
    virtual ~AppUpdater() = default;
    virtual QCoro::Task<void> init() = 0;
};

class VeltoUpdater : public AppUpdater {
public:
    static constexpr int kRetryMs = 300 * 1000;

    // The notice shows over the window of the navigator `root` gives; the
    // versions are read from `backend`, which outlives the updater; its
    // download goes to `urlOpener`, which outlives the notice.
    VeltoUpdater(std::function<Navigator *()> root, BackendClient &backend, UrlOpener &urlOpener)
        : m_root(std::move(root)), m_backend(backend), m_urlOpener(urlOpener)
    {
    }

    QCoro::Task<void> init() override;
    // Repeats every 300 seconds until one pass ends without an error (with
    // or without a notice).
    QCoro::Task<void> checkForUpdates();
    // Shows the notice over the root navigator's window; fails when there is
    // no root navigator.
    void showManualUpdateSnackBar(const QString &installerUrl);

private:
    std::function<Navigator *()> m_root{};
    BackendClient &m_backend;
    UrlOpener &m_urlOpener;
};

// A new updater over `backend`, which must have been initialised.
std::unique_ptr<AppUpdater> appUpdaterProvider(std::function<Navigator *()> root, BackendClient &backend,
                                               UrlOpener &urlOpener);

// The root view's update check: the provider's updater, kept for the check.
QCoro::Task<void> runUpdateCheck(std::function<Navigator *()> root, BackendClient &backend, UrlOpener &urlOpener);

} // namespace velto
