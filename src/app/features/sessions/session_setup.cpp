/*
 * Waits until Pro Tools reports an open session, copies its facts into the shared session holder,
 * then reads the destinations and brings the program forward if asked; it can also reset the
 * workspace. The polling loop starts a read through the view model, checks the state and the map
 * it left behind, and hands an accepted map to the storing function. The view model turns a failed
 * read into a state instead of an exception, so the loop simply tries again. Reads and pauses can
 * outlast the owner, so the loop checks a guarded pointer after each of them.
 */
#include "features/sessions/session_setup.h"

#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/session/daw_session.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "features/sessions/daw_timeout_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/outputs_state.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

#include <QDeadlineTimer>

namespace velto {

namespace {

// A missing key, a fraction or a text all throw: 48000 passes, while 48000.0 and "48000" do not.
int strictInteger(const Json &facts, const char *key)
{
    const Json *value = json::member(facts, key);
    if (!value || !value->is_number_integer())
        throw VeltoError(QStringLiteral("The session's ") + QString::fromLatin1(key) +
                         QStringLiteral(" is not an integer: ") + (value ? json::textOf(*value) : QStringLiteral("none")));
    const std::optional<int> number = json::asInt32(*value);
    if (!number)
        throw VeltoError(QStringLiteral("The session's ") + QString::fromLatin1(key) + QStringLiteral(" is out of range"));
    return *number;
}

bool isText(const Json &facts, const char *key)
{
    // An empty string passes too; only the type is checked.
    const Json *value = json::member(facts, key);
    return value && value->is_string();
}

} // namespace

SessionSetupViewModel::SessionSetupViewModel(const SessionInfoRepository &sessionInfo, QObject *parent)
    : QObject(parent), m_sessionInfo(sessionInfo)
{
}

void SessionSetupViewModel::setState(SessionSetupState state)
{
    m_state = state;
    emit stateChanged();
}

QCoro::Task<void> SessionSetupViewModel::loadProToolsSessionInfo()
{
    setState(SessionSetupState::loading);
    // The object may be destroyed during the read; the pointer is then null and no member is
    // touched.
    const QPointer<SessionSetupViewModel> self(this);
    try {
        Json info = co_await m_sessionInfo.getSessionInfo();
        if (!self)
            co_return;
        // Stored before the state changes, so a listener to stateChanged finds the new facts. A
        // failed read leaves the earlier facts in place.
        m_info = std::move(info);
        setState(SessionSetupState::ready);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("loadProToolsSessionInfo failed: ") + errorText(e));
        if (self)
            setState(SessionSetupState::failure);
    }
}

void storeSessionFacts(SessionInfoNotifier &session, const Json &facts)
{
    session.setSessionName(json::stringOr(facts, "session_name"));
    session.setSessionPath(json::stringOr(facts, "session_path"));
    session.setSessionSampleRate(strictInteger(facts, "sample_rate"));
    session.setSessionBitDepth(strictInteger(facts, "bit_depth"));
}

SessionSetup::SessionSetup(StateContainer &state, const SessionInfoRepository &sessionInfo, EnginePresenter &presenter,
                           std::function<Navigator *()> root, QString localServer,
                           ProToolsEnglishWarning &englishWarning, ProcessRunner &runner, LogicProcess logic)
    : m_state(state), m_presenter(presenter), m_root(std::move(root)), m_viewModel(sessionInfo),
      m_localServer(std::move(localServer)), m_englishWarning(englishWarning),
      m_runner(runner), m_logic(logic)
{
}

QCoro::Task<void> SessionSetup::setSession(QPointer<QWidget> context, Options options)
{
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    // The set-up goes with the program's composition (the state before it):
    // a wait that ends after that touches nothing.
    const QPointer<SessionSetupViewModel> alive(&m_viewModel);
    session.setIsSettingSession(true);
    // The limit is checked only after a round and cuts no read short. With 45 s, a check at 44 s
    // still allows the pause and one more read at about 46 s.
    const QDeadlineTimer deadline(pacedLimitMs(kWaitLimitMs));
    bool stored = false;
    try {
        while (true) {
            co_await m_viewModel.loadProToolsSessionInfo();
            if (!alive)
                co_return;
            const Json facts = m_viewModel.info();
            // The state must be checked as well as the map, because after a failure info() still
            // holds the facts of an earlier read.
            if (m_viewModel.state() == SessionSetupState::ready && isText(facts, "session_name") &&
                isText(facts, "session_path")) {
                // A bad rate or depth throws out of the loop and is not retried.
                storeSessionFacts(session, facts);
                stored = true;
                break;
            }
            if (deadline.hasExpired())
                break;
            co_await delay(kRoundPauseMs);
            if (!alive)
                co_return;
        }
    } catch (...) {
        if (alive)
            session.setIsSettingSession(false);
        throw;
    }
    // Cleared before the message and the reading of destinations, so that neither keeps the
    // session marked as opening.
    session.setIsSettingSession(false);
    if (!stored) {
        logDebug(QStringLiteral("setSession: Pro Tools reported no session in time"));
        if (options.reportTimeout) {
            QPointer<Navigator> root = m_root ? m_root() : nullptr;
            co_await showDawTimeoutDialog(root, QStringLiteral("Pro Tools"));
        }
        throw TimeoutError(QStringLiteral("Pro Tools reported no session in time"));
    }
    // This also skips the focus call below, so a background caller does not pull the program to
    // the front.
    if (!options.getOuts)
        co_return;
    // If the caller's widget went during the wait, the destinations are skipped but the program
    // still comes to the front.
    if (context)
        co_await getOutputs(m_presenter, m_state.utilityStatesProvider(), m_state.routeOutputProvider(),
                            m_state.instrumentNotifierProvider(), m_localServer, m_englishWarning, m_runner, m_logic);
    co_await focusVelto(m_runner);
}

QCoro::Task<void> SessionSetup::clearSession(QPointer<QWidget> context)
{
    m_state.instrumentNotifierProvider().setInstruments({});
    m_state.instrumentNotifierProvider().setUndoJournal(Json::array());
    m_state.fileProvider().clearFiles();
    m_state.sessionInfoProvider().resetValues();
    m_state.importStateFlowProvider().resetValues();
    if (context) {
        if (Navigator *navigator = Navigator::of(context))
            navigator->popUntil(Navigator::isFirst);
    }
    // Nothing here waits; this statement is what makes the function a coroutine.
    co_return;
}

} // namespace velto
