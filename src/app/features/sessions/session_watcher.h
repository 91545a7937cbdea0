#pragma once

// The process-wide loop that follows the running DAW and its open session
// every 5 seconds.

#include "core/daw/logic/logic_process.h"
#include "core/utils/json.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

class DawDetectionService;
class ProcessRunner;
class SessionInfoRepository;
class StateContainer;

class SessionWatcher {
public:
    static constexpr int kPauseMs = 5'000;
    // The longest wait for `pgrep` in one cycle.
    static constexpr int kProcessCheckLimitMs = 10'000;

    // `setSession` waits until Pro Tools reports its session and stores its
    // facts, showing that a session opens meanwhile (the session set-up's);
    // without it the facts just read are stored directly. pgrep runs on
    // `runner`, the Logic scripts through `logic`.
    SessionWatcher(StateContainer &state, const DawDetectionService &detection,
                   const SessionInfoRepository &sessionInfo, ProcessRunner &runner, LogicProcess logic,
                   std::function<QCoro::Task<void>()> setSession = {});
    ~SessionWatcher();
    SessionWatcher(const SessionWatcher &) = delete;
    SessionWatcher &operator=(const SessionWatcher &) = delete;

    // Starts the loop without waiting for it; a later call returns at once.
    // The first cycle runs at once, then one 5 s after the end of each. The
    // loop runs until the program quits (its pause then ends with WorkEnded).
    void perpetualCheckProtools();
    bool started() const { return m_started; }

    // One cycle (for the loop and for tests). Never throws a failure: an
    // error ends the cycle with a warning line.
    QCoro::Task<void> runCycle();
    int missCount() const { return m_missCount; }

private:
    // The loop outlives nothing: it ends at its next pause once the watcher
    // is gone.
    static QCoro::Task<void> loop(SessionWatcher *self, std::shared_ptr<bool> alive);
    QCoro::Task<void> cycle();
    QCoro::Task<void> logicCycle();
    // Reads the open Logic Pro project's name into the session facts; a
    // newly opened project is named in the log.
    QCoro::Task<void> readLogicProject();
    // Whether a Pro Tools process runs; none when pgrep could not start.
    QCoro::Task<std::optional<bool>> proToolsProcessRuns();
    QCoro::Task<void> proToolsCycle(std::optional<bool> running, bool setDaw);
    QCoro::Task<void> bothCycle();
    void applyPoll(bool running, const Json &info);

    StateContainer &m_state;
    const DawDetectionService &m_detection;
    const SessionInfoRepository &m_sessionInfo;
    ProcessRunner &m_runner;
    LogicProcess m_logic;
    std::function<QCoro::Task<void>()> m_setSession{};
    bool m_started = false;
    int m_missCount = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velto
