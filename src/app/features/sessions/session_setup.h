#pragma once

// Session set-up (wait until Pro Tools reports the chosen session, store its
// facts, read the destinations) and the workspace reset.

#include "core/daw/logic/logic_process.h"
#include "core/utils/json.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

namespace velto {

class ProToolsEnglishWarning;
class EnginePresenter;
class Navigator;
class ProcessRunner;
class SessionInfoRepository;
class StateContainer;

enum class SessionSetupState { idle, loading, ready, failure };

// Reads the facts of the open Pro Tools session. Idle until the first read;
// then Loading while a read runs, Ready with the facts map (empty when Pro
// Tools gave none) or Failure when the read threw.
class SessionSetupViewModel : public QObject {
    Q_OBJECT
public:
    explicit SessionSetupViewModel(const SessionInfoRepository &sessionInfo, QObject *parent = nullptr);

    SessionSetupState state() const { return m_state; }
    // The facts of the last Ready read.
    const Json &info() const { return m_info; }

    QCoro::Task<void> loadProToolsSessionInfo();

signals:
    void stateChanged();

private:
    void setState(SessionSetupState state);

    const SessionInfoRepository &m_sessionInfo;
    SessionSetupState m_state = SessionSetupState::idle;
    Json m_info = Json::object();
};

// How the facts of a session reach the holders and what follows them.
class SessionSetup {
public:
    // The longest wait for Pro Tools to report the chosen session.
    static constexpr int kWaitLimitMs = 45'000;
    static constexpr int kRoundPauseMs = 2'000;

    // `root` gives the navigator the time-out message is shown on;
    // `localServer` reads Logic Pro's destinations; `englishWarning` is the
    // engine's language warning for Pro Tools'; the Pro Tools scripts run
    // on `runner`, the Logic scripts through `logic`.
    SessionSetup(StateContainer &state, const SessionInfoRepository &sessionInfo, EnginePresenter &presenter,
                 std::function<Navigator *()> root, QString localServer, ProToolsEnglishWarning &englishWarning,
                 ProcessRunner &runner, LogicProcess logic);

    SessionSetupViewModel &viewModel() { return m_viewModel; }

    struct Options {
        // Read the DAW's destinations (while the caller is shown) and bring
        // the program to the front afterwards.
        bool getOuts = true;
        // Show "Couldn't reach Pro Tools" when the wait runs out.
        bool reportTimeout = true;
    };

    // Sets sessionOpening, then reads Pro Tools every 2 s until it reports a
    // session name and path, and stores name, path, sample rate and bit
    // depth. The wait is bounded (kWaitLimitMs): then sessionOpening is
    // cleared, the time-out message shows (see Options) and TimeoutError is
    // raised. A rate or depth that is no integer raises after name and path
    // were stored. sessionOpening is cleared however it ends.
    QCoro::Task<void> setSession(QPointer<QWidget> context, Options options);
    QCoro::Task<void> setSession(QPointer<QWidget> context) { return setSession(std::move(context), Options{}); }

    // Empties the track list, the undo journal and the dropped files, resets
    // the session facts and the import flags, and pops the navigator that
    // holds `context` to its first route.
    QCoro::Task<void> clearSession(QPointer<QWidget> context);

private:
    StateContainer &m_state;
    EnginePresenter &m_presenter;
    std::function<Navigator *()> m_root{};
    SessionSetupViewModel m_viewModel;
    QString m_localServer;
    ProToolsEnglishWarning &m_englishWarning;
    ProcessRunner &m_runner;
    LogicProcess m_logic;
};

class SessionInfoNotifier;

// Stores the facts of a Pro Tools session map in the session holder, in the
// order name, path, sample rate, bit depth. Raises VeltoError when the rate
// or the depth is no integer (name and path are stored by then).
void storeSessionFacts(SessionInfoNotifier &session, const Json &facts);

} // namespace velto
