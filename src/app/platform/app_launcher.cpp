/*
 * Resolves a bundle path to something that can be started and hands it to the system: the `open`
 * command on a Mac, a detached process elsewhere. A failed detached start is remembered by path,
 * which keeps repeated requests from filling the log.
 */
#include "platform/app_launcher.h"

#include "core/logging/log.h"
#include "platform/process_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace velto {

SystemAppLauncher::SystemAppLauncher(std::shared_ptr<ProcessRunner> runner)
    : m_runner(runner ? std::move(runner) : std::make_shared<QtProcessRunner>())
{
}

// For a folder "/apps/My.Tool.app" only the last suffix is dropped, giving
// "/apps/My.Tool.app/Contents/MacOS/My.Tool". A trailing slash would leave the base name empty and
// find no program.
QString SystemAppLauncher::bundleProgram(const QString &bundlePath)
{
    const QFileInfo bundle(bundlePath);
    if (bundle.isDir()) {
        const QFileInfo inside(bundlePath + QStringLiteral("/Contents/MacOS/") + bundle.completeBaseName());
        return inside.isFile() && inside.isExecutable() ? inside.absoluteFilePath() : QString();
    }
    return bundle.isFile() && bundle.isExecutable() ? bundle.absoluteFilePath() : QString();
}

QCoro::Task<void> SystemAppLauncher::open(QString bundlePath)
{
#ifdef Q_OS_MACOS
    QStringList args;
    args << bundlePath;
    co_await m_runner->run(QStringLiteral("open"), args);
#else
    const QString program = bundleProgram(bundlePath);
    if (program.isEmpty() || !QProcess::startDetached(program, QStringList{})) {
        // Said once per bundle: a watchdog asks again every few seconds.
        if (!m_reported.contains(bundlePath))
            logDebug(QStringLiteral("Could not open ") + bundlePath);
        m_reported.insert(bundlePath);
    }
    // Without this statement the branch would contain no coroutine keyword, and the function would
    // not be a coroutine off the Mac.
    co_return;
#endif
}

} // namespace velto
