#pragma once

// The import queue page's steps in the program: the session opener, the
// reports and the two orchestrators over the engine services.

#include "features/import/queue/import_queue_steps.h"

#include <functional>
#include <memory>

namespace velto {

class AnalyticsClient;
class BackendClient;
class EngineServices;
class Navigator;
class Notifications;
class PreferenceStore;
class StateContainer;

class ProgramImportQueueSteps : public ImportQueueSteps {
public:
    // `dialogs` gives the navigator the orchestrators show their dialogs on;
    // `startNew` empties the workspace and restarts the Import module;
    // the imports show their progress on `notifications` and the start of
    // an import is reported to `analytics` (and, for a signed-in user of
    // `backend`, to the marketing events, counted in `preferences`).
    ProgramImportQueueSteps(StateContainer &state, EngineServices &engine, std::function<Navigator *()> dialogs,
                            std::function<QCoro::Task<void>(QPointer<QWidget>)> startNew,
                            std::shared_ptr<Notifications> notifications, std::shared_ptr<AnalyticsClient> analytics,
                            BackendClient &backend, std::shared_ptr<PreferenceStore> preferences);

    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override;
    QCoro::Task<void> focusVelto() override;
    QCoro::Task<QString> macSerial() override;
    void reportImportStarted(QString screenName) override;
    void captureEvent(QString name, Json properties) override;
    QCoro::Task<ImportOutcome> importIntoProTools(QPointer<QWidget> page, ImportRequest request) override;
    QCoro::Task<ImportOutcome> importIntoLogic(ImportRequest request) override;
    QCoro::Task<void> startNew(QPointer<QWidget> page) override;

private:
    StateContainer &m_state;
    EngineServices &m_engine;
    std::function<Navigator *()> m_dialogs{};
    std::function<QCoro::Task<void>(QPointer<QWidget>)> m_startNew{};
    std::shared_ptr<Notifications> m_notifications{};
    std::shared_ptr<AnalyticsClient> m_analytics{};
    BackendClient &m_backend;
    std::shared_ptr<PreferenceStore> m_preferences{};
};

} // namespace velto
