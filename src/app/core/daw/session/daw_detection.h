#pragma once

#include "core/models/daw.h"
#include "platform/machine_paths.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

// Which DAW is running and which is installed: Logic Pro and Pro Tools.
namespace velto {

class ProcessRunner;

enum class InstalledDaws { none, logicOnly, proToolsOnly, both };

// "InstalledDaws.logicOnly", ...
QString installedDawsText(InstalledDaws value);

class DawDetectionService {
public:
    virtual ~DawDetectionService() = default;
    virtual QCoro::Task<RunningDaw> detectRunningDaw() const = 0;
    virtual QCoro::Task<InstalledDaws> detectInstalledDaws() const = 0;
};

// `pgrep "Logic Pro"` and `pgrep "Pro Tools"` (any process name of either
// matches): "logic", "protools", "all" when both run, else "none"; and the
// application folders of Logic Pro and Pro Tools below the paths' file-system
// root. pgrep runs on `runner`; keeps nothing between calls; a failure to
// start pgrep is raised.
class MacDawDetectionService : public DawDetectionService {
public:
    MacDawDetectionService(MachinePaths paths, std::shared_ptr<ProcessRunner> runner)
        : m_paths(std::move(paths)), m_runner(std::move(runner))
    {
    }

    QCoro::Task<RunningDaw> detectRunningDaw() const override;
    QCoro::Task<InstalledDaws> detectInstalledDaws() const override;

    static QCoro::Task<bool> isProcessRunning(QString pattern, ProcessRunner &runner);

private:
    MachinePaths m_paths;
    std::shared_ptr<ProcessRunner> m_runner;
};

} // namespace velto
