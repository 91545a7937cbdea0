#include "core/daw/session/daw_detection.h"

#include "core/utils/errors.h"
#include "platform/process_runner.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

QString installedDawsText(InstalledDaws value)
{
    switch (value) {
    case InstalledDaws::none: return QStringLiteral("InstalledDaws.none");
    case InstalledDaws::logicOnly: return QStringLiteral("InstalledDaws.logicOnly");
    case InstalledDaws::proToolsOnly: return QStringLiteral("InstalledDaws.proToolsOnly");
    case InstalledDaws::both: return QStringLiteral("InstalledDaws.both");
    }
    return {};
}

QCoro::Task<bool> MacDawDetectionService::isProcessRunning(QString pattern, ProcessRunner &runner)
{
    QStringList args{pattern};
    const ProcessResult r = co_await runner.run(QStringLiteral("pgrep"), args);
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run pgrep: ") + r.errorString);
    co_return !r.stdoutText().trimmed().isEmpty();
}

QCoro::Task<RunningDaw> MacDawDetectionService::detectRunningDaw() const
{
    // Pro Tools counts as well: with it alone running and taken for "none",
    // every import and session choice would go to the any-DAW chooser and
    // no import into Pro Tools could start.
    // The runner is kept for the whole detection: a detection still running
    // when its service goes does not lose it.
    const std::shared_ptr<ProcessRunner> runner = m_runner;
    const bool logic = co_await isProcessRunning(QStringLiteral("Logic Pro"), *runner);
    const bool proTools = co_await isProcessRunning(QStringLiteral("Pro Tools"), *runner);
    if (logic && proTools)
        co_return RunningDaw::all;
    if (proTools)
        co_return RunningDaw::protools;
    co_return logic ? RunningDaw::logic : RunningDaw::none;
}

QCoro::Task<InstalledDaws> MacDawDetectionService::detectInstalledDaws() const
{
    // Pro Tools counts as well, as for the running DAW: looking for Logic
    // Pro alone left `protoolsSet` false on every Mac, which hid the Pro
    // Tools tiles of the choosers and named Logic Pro for an open Pro Tools
    // session.
    const bool logic = QFileInfo(m_paths.rooted(QStringLiteral("/Applications/Logic Pro.app"))).isDir();
    const bool proTools = QFileInfo(m_paths.rooted(QStringLiteral("/Applications/Pro Tools.app"))).isDir();
    if (logic && proTools)
        co_return InstalledDaws::both;
    if (proTools)
        co_return InstalledDaws::proToolsOnly;
    co_return logic ? InstalledDaws::logicOnly : InstalledDaws::none;
}

} // namespace velto
