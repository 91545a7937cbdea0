/*
 * Carries out the import queue's steps by handing each one to the engine, the state or a telemetry
 * helper. Opening a session, the two imports and the fresh start are awaited, so the queue goes on
 * only when they have ended. The reports of a started import are spawned and not awaited, so a
 * slow network does not hold up the import.
 */
#include "root/program_import_queue_steps.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/session/batch_zivaro.h"
#include "core/logging/log.h"
#include "core/services/marketing_events.h"
#include "core/services/screen_events.h"
#include "core/services/system_info.h"
#include "core/utils/task_spawner.h"
#include "features/import/orchestrators/logic_import_orchestrator.h"
#include "features/import/orchestrators/pro_tools_import_orchestrator.h"
#include "features/import/orchestrators/pro_tools_import_steps.h"
#include "platform/analytics_client.h"
#include "platform/backend_client.h"
#include "root/queued_session_open.h"
#include "shared/navigation/navigator.h"
#include "state/state_value.h"
#include "core/models/deployment.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

// The state, the engine and the backend are kept as references and must outlive this object. The
// two callbacks and the analytics may be empty, as they are tested before use; the notifications
// and the preferences are dereferenced untested and must be given.
ProgramImportQueueSteps::ProgramImportQueueSteps(StateContainer &state, EngineServices &engine,
                                                 std::function<Navigator *()> dialogs,
                                                 std::function<QCoro::Task<void>(QPointer<QWidget>)> startNew,
                                                 std::shared_ptr<Notifications> notifications,
                                                 std::shared_ptr<AnalyticsClient> analytics, BackendClient &backend,
                                                 std::shared_ptr<PreferenceStore> preferences)
    : m_state(state), m_engine(engine), m_dialogs(std::move(dialogs)), m_startNew(std::move(startNew)),
      m_notifications(std::move(notifications)), m_analytics(std::move(analytics)), m_backend(backend),
      m_preferences(std::move(preferences))
{
}

QCoro::Task<BatchZivaro::OpenedSession> ProgramImportQueueSteps::openSession(BatchZivaro::QueuedSession entry)
{
    const BatchZivaro::OpenedSession shown =
        co_await openQueuedInProgram(m_engine, m_state.sessionInfoProvider(), std::move(entry));
    co_return shown;
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument, and hides the free function.
QCoro::Task<void> ProgramImportQueueSteps::focusVelto() { co_await velto::focusVelto(m_engine.runner()); }

// Nothing is caught here, so an exception out of getMacSerial reaches whoever awaits this step.
QCoro::Task<QString> ProgramImportQueueSteps::macSerial() { co_return co_await getMacSerial(m_engine.runner()); }

// The screen event goes out before the session is looked at. A signed-out user therefore still
// causes the screen event, then one log line, and no import_clicked event.
void ProgramImportQueueSteps::reportImportStarted(QString screenName)
{
    UtilityStates *utility = &m_state.utilityStatesProvider();
    spawnGuarded(sendScreenToPostHog(screenName, [utility] { return utility->currentDaw(); }, m_analytics),
                 QStringLiteral("sendScreenToPostHog"));
    const std::optional<BackendSession> session = m_backend.currentSession();
    if (!session) {
        logDebug(QStringLiteral("Error event"));
        return;
    }
    spawnGuarded(sendBrevoEvent(m_state.deploymentProvider().value().domainName, session->accessToken,
                                QStringLiteral("import_clicked"), *m_preferences),
                 QStringLiteral("sendBrevoEvent"));
}

void ProgramImportQueueSteps::captureEvent(QString name, Json properties)
{
    if (m_analytics)
        m_analytics->capture(name, properties);
}

QCoro::Task<ImportOutcome> ProgramImportQueueSteps::importIntoProTools(QPointer<QWidget> page, ImportRequest request)
{
    // The steps live in this coroutine's frame and are passed by reference, so the import has to
    // be awaited here; returning its task directly would destroy them while it runs.
    EngineProToolsImportSteps steps(m_engine);
    // Asked for at each import, and null without a callback. The QPointer also turns null if the
    // navigator is deleted while the import runs.
    QPointer<Navigator> dialogs = m_dialogs ? m_dialogs() : nullptr;
    const ImportOutcome outcome =
        co_await sessionDialogImport(page, dialogs, m_state, steps, std::move(request), *m_notifications);
    co_return outcome;
}

QCoro::Task<ImportOutcome> ProgramImportQueueSteps::importIntoLogic(ImportRequest request)
{
    EngineLogicImportSteps steps(m_engine);
    const ImportOutcome outcome = co_await sessionDialogImportLogic(m_state, steps, std::move(request), *m_notifications);
    co_return outcome;
}

QCoro::Task<void> ProgramImportQueueSteps::startNew(QPointer<QWidget> page)
{
    // Without a callback the task ends at once with nothing done.
    if (m_startNew)
        co_await m_startNew(page);
}

} // namespace velto
