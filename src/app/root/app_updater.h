#pragma once

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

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

    QCoro::Task<void> init() override;
    // Repeats every 300 seconds until one pass ends without an error (with
    // or without a notice).
    QCoro::Task<void> checkForUpdates();
    // Shows the notice over the root navigator's window; fails when there is
    // no root navigator.
    void showManualUpdateSnackBar(const QString &installerUrl);
};

// A new updater; the backend client must have been initialised.
std::unique_ptr<AppUpdater> appUpdaterProvider();

// The root view's update check: the provider's updater, kept for the check.
QCoro::Task<void> runUpdateCheck();

} // namespace velto
