#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// Opens an application bundle ("…/VManager.app") the way the desktop does:
// starts it, or brings the running one forward. Completes once the request
// is handed over; whether the application came up is not reported.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    virtual QCoro::Task<void> open(QString bundlePath) = 0;
};

// On a Mac: `open` with the bundle path as its one argument, awaited.
// Elsewhere: the bundle's program ("Contents/MacOS/<name>" inside the
// bundle folder, or the path itself when it is a program) started detached
// with no arguments; a bundle without a program is logged and skipped.
// `open` runs on `runner` (a QtProcessRunner of its own when none is given).
class SystemAppLauncher : public AppLauncher {
public:
    explicit SystemAppLauncher(std::shared_ptr<ProcessRunner> runner = {});

    QCoro::Task<void> open(QString bundlePath) override;

    // The program a bundle path starts off the Mac; empty when there is none.
    static QString bundleProgram(const QString &bundlePath);

private:
    std::shared_ptr<ProcessRunner> m_runner;
    // Bundles this launcher could not open, said once each.
    QSet<QString> m_reported;
};

} // namespace velto
