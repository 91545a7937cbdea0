#pragma once

#include "core/models/daw.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

// Which DAW is running and which is installed: Logic Pro and Pro Tools.
namespace velto {

class ProcessRunner;

enum class InstalledDaws { none, logicOnly, proToolsOnly, both };

// "InstalledDaws.logicOnly", ...
QString installedDawsText(InstalledDaws value);

// The folder that holds "Applications" ("/" unless pointed elsewhere, as
// tests do with a temporary folder).
QString fileSystemRoot();
void setFileSystemRoot(const QString &root);
// fileSystemRoot() joined with an absolute path such as
// "/Applications/Logic Pro.app".
QString rootedPath(const QString &absolutePath);

class DawDetectionService {
public:
    virtual ~DawDetectionService() = default;
    virtual QCoro::Task<RunningDaw> detectRunningDaw() const = 0;
    virtual QCoro::Task<InstalledDaws> detectInstalledDaws() const = 0;
};

// `pgrep "Logic Pro"` and `pgrep "Pro Tools"` (any process name of either
// matches): "logic", "protools", "all" when both run, else "none"; and the
// application folders of Logic Pro and Pro Tools. pgrep runs on `runner`;
// a failure to start it is raised.
class MacDawDetectionService : public DawDetectionService {
public:
    explicit MacDawDetectionService(std::shared_ptr<ProcessRunner> runner) : m_runner(std::move(runner)) {}

    QCoro::Task<RunningDaw> detectRunningDaw() const override;
    QCoro::Task<InstalledDaws> detectInstalledDaws() const override;

    static QCoro::Task<bool> isProcessRunning(QString pattern, ProcessRunner &runner);

private:
    std::shared_ptr<ProcessRunner> m_runner;
};

} // namespace velto
