#pragma once

#include "core/daw/logic/logic_process.h"
#include "core/daw/session/daw_detection.h"
#include "core/utils/json.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the session choosers, the import orchestrators and the session
// watcher ask before they work on a session: the running and installed DAW,
// the open Pro Tools session and the open Logic Pro project. The answers are
// values; the caller stores them.
namespace velto {

class ProcessRunner;
class PtslWorker;

// The Logic Pro twin of kProToolsClosed: no Logic project is open.
inline const QString kLogicClosed = QStringLiteral("@@@LOGICCLOSED@@@");

// The running DAW, none when detection failed (nothing is to be stored
// then).
QCoro::Task<std::optional<RunningDaw>> getRunningDaw(const DawDetectionService &detection);

// The value `protoolsSet` takes from the installed DAWs: false for Logic
// only, true when Pro Tools is installed (alone or beside Logic Pro), none
// (leave it) when neither is.
QCoro::Task<std::optional<bool>> getDawInstalled(const DawDetectionService &detection);

// The open Pro Tools session over a client of its own: "session_name",
// "session_path", "sample_rate" (Hz), "bit_depth". Never fails: without an
// answer within the 8 s registration limit, without a session or on any
// PTSL failure it logs and gives what it had (the empty map when nothing
// was read). The client talks to `ptslAddress`; its gRPC work runs on
// `worker`.
QCoro::Task<Json> getProToolsSessionInfo(std::shared_ptr<PtslWorker> worker, QString ptslAddress);

// "SR_48000" -> 48000; 0 without a second "_" part or when it is no number.
int sampleRateFromText(const QString &text);
// "Bit24" -> 24, "Bit32Float" -> 32; 0 when the rest is no number.
int bitDepthFromText(const QString &text);

// The facts of the open Pro Tools session, one instance for every caller.
class SessionInfoRepository {
public:
    virtual ~SessionInfoRepository() = default;
    virtual QCoro::Task<Json> getSessionInfo() const = 0;
};
class PtslSessionInfoRepository : public SessionInfoRepository {
public:
    PtslSessionInfoRepository(std::shared_ptr<PtslWorker> worker, QString ptslAddress)
        : m_worker(std::move(worker)), m_ptslAddress(std::move(ptslAddress))
    {
    }
    QCoro::Task<Json> getSessionInfo() const override { return getProToolsSessionInfo(m_worker, m_ptslAddress); }

private:
    std::shared_ptr<PtslWorker> m_worker;
    QString m_ptslAddress;
};

// Logs the title of Logic Pro's "- Tracks" window; without one, "execution
// error" (after telling the user to switch a Spanish, French or German
// Logic Pro to English).
QString logicProjectTitleScript();

// The open Logic project's name ("MySong - Tracks" gives "MySong"); the
// empty text when no project window answers.
QCoro::Task<QString> getLogicSessionName(LogicProcess logic);
// The same, none when no project window answers (setLogicSessionName
// stores a name only then).
QCoro::Task<std::optional<QString>> readLogicSessionName(LogicProcess logic);
// True when a Logic project window answers; false means the caller stores
// kLogicClosed as the session name; none when the script was killed or
// failed without telling (nothing is known then).
QCoro::Task<std::optional<bool>> logicProjectIsOpen(LogicProcess logic);

// Logs the document ("AXDocument") of Logic Pro's "- Tracks" window.
QString logicProjectPathScript();
// The path of the open Logic project from the script's log: trimmed, every
// "file://" taken out, percent-decoded, one trailing "/" dropped.
QString logicProjectPathFromLog(const QString &logText);
// Runs the script against the running Logic process; none (after a debug
// line with the error stream) when it failed.
QCoro::Task<std::optional<QString>> readLogicProjectPath(LogicProcess logic);

// Starts Logic Pro under the first candidate name `open -a` accepts and,
// without waiting, asks it for a new project. Callers poll
// logicProjectIsOpen afterwards. `open` runs on `logic`'s runner.
QCoro::Task<void> newLogicSession(LogicProcess logic);

} // namespace velto
