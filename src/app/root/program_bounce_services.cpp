/*
 * Builds the set of callbacks the bounce page works with, binding the application state, the
 * engine and the shared stores into plain functions. Building it sends nothing: the deployment,
 * the signed-in session and the current DAW are looked up when a callback runs. The two telemetry
 * callbacks and the folder opener start a task through spawnGuarded and return without awaiting
 * it, so their outcome never reaches the page.
 */
#include "root/program_bounce_services.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/session/batch_zivaro.h"
#include "core/logging/log.h"
#include "core/services/marketing_events.h"
#include "core/services/screen_events.h"
#include "core/services/system_info.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/bounce/exported_prints.h"
#include "features/export/zarido/zarido_client.h"
#include "features/shell/module_navigation.h"
#include "features/export/zarido/zarido_token.h"
#include "platform/backend_client.h"
#include "platform/process_runner.h"
#include "root/queued_session_open.h"
#include "core/models/deployment.h"
#include "state/outputs_state.h"
#include "state/session_info_notifier.h"
#include "state/state_value.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QFileInfo>

namespace velto {

namespace {
// Gathers the reason of a failure in one string, which stays empty on success so that nothing is
// logged. The folder is taken by value because the task can go on after its caller has returned;
// the runner is a reference and has to outlive the task.
QCoro::Task<void> openFolderLater(QString folder, ProcessRunner &runner)
{
    // The file browser is asked for the folder; a failure is an error of
    // the log with the folder and the reason.
    QString problem;
    // Tested first, since an empty path also fails the isDir test and would give a message that
    // names nothing.
    if (folder.isEmpty()) {
        problem = QStringLiteral("no folder to open");
    } else if (!QFileInfo(folder).isDir()) {
        problem = folder + QStringLiteral(" is not a folder that exists");
    } else {
        try {
            const QStringList arguments{folder};
            const ProcessResult result = co_await runner.run(QStringLiteral("open"), arguments);
            if (!result.ok()) {
                problem = folder + QStringLiteral(": ") + result.stderrText().trimmed();
                if (!result.errorString.isEmpty())
                    problem += u' ' + result.errorString;
                // An exit code counts only for a process that ran to its end. With folder /tmp/a,
                // stderr "denied", no error string and code 1, the log reads "error opening
                // folder: /tmp/a: denied (exit code 1)".
                if (!result.failedToStart && !result.timedOut)
                    problem += QStringLiteral(" (exit code ") + QString::number(result.exitCode) + u')';
            }
        } catch (const std::exception &e) {
            problem = folder + QStringLiteral(": ") + errorText(e);
        }
    }
    if (!problem.isEmpty())
        logDebug(QStringLiteral("error opening folder: ") + problem, LogLevel::error);
}

// The client lives in this frame for as long as its upload runs.
QCoro::Task<void> uploadOne(QString baseUrl, QString projectId, QString token, QString path, StopToken stop)
{
    const ZaridoClient client(baseUrl);
    co_await client.uploadFileToProject(std::move(projectId), std::move(token), std::move(path), stop);
}
} // namespace

BounceServices programBounceServices(StateContainer &state, EngineServices &engine, std::function<void()> startNew,
                                     std::shared_ptr<AnalyticsClient> analytics, BackendClient &backend,
                                     std::shared_ptr<SecretStore> secrets, std::shared_ptr<PreferenceStore> preferences)
{
    // The lambdas live on after this call, so they hold plain pointers to the state, the engine
    // and the backend, which must all outlive the returned services. The stores are held as shared
    // pointers instead.
    StateContainer *s = &state;
    EngineServices *e = &engine;
    BounceServices services;
    services.openSession = [s, e](BatchZivaro::QueuedSession entry) {
        return openQueuedInProgram(*e, s->sessionInfoProvider(), std::move(entry));
    };
    services.focusApp = [e] { return focusVelto(e->runner()); };
    services.readExportOutputs = [s, e] {
        return getOutputsExport(nullptr, s->utilityStatesProvider(), s->routeOutputProvider(), nullptr, e->runner());
    };
    const ZaridoTokenStores tokenStores{secrets, preferences};
    services.uploadToken = [tokenStores] { return readZaridoToken(tokenStores); };
    services.upload = [s](QString projectId, QString token, QString path, StopToken stop) {
        // The address is read at each upload, so a changed deployment applies from the next upload
        // on; uploadOne keeps its own copy for the one under way.
        return uploadOne(s->deploymentProvider().value().zaridoBaseApiUrl, std::move(projectId), std::move(token),
                         std::move(path), stop);
    };
    services.macSerial = [e] { return getMacSerialOrEmpty(e->runner()); };
    BackendClient *client = &backend;
    services.marketingEvent = [s, client, preferences](QString eventName) {
        // Asked anew for each event, so signing in or out after set-up takes effect at once.
        const auto session = client->currentSession();
        if (!session) {
            logDebug(QStringLiteral("Error event: nobody is signed in"));
            return;
        }
        spawnGuarded(sendBrevoEvent(s->deploymentProvider().value().domainName, session->accessToken, eventName,
                                    *preferences),
                     QStringLiteral("sendBrevoEvent"));
    };
    services.screenEvent = [s, analytics](QString screenName) {
        UtilityStates *utility = &s->utilityStatesProvider();
        spawnGuarded(sendScreenToPostHog(screenName, [utility] { return utility->currentDaw(); }, analytics),
                     QStringLiteral("sendScreenToPostHog"));
    };
    services.openFolder = [e](QString folder) {
        spawnGuarded(openFolderLater(folder, e->runner()), QStringLiteral("openSessionFolder"));
    };
    services.startNew = std::move(startNew);
    // Moved only here, after screenEvent has captured its copy; moved earlier, that lambda would
    // hold a null pointer.
    services.analytics = std::move(analytics);
    return services;
}

} // namespace velto
