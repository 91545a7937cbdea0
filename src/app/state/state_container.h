#pragma once

#include "state/state_value.h"

#include <QObject>
#include <memory>


namespace velto {

class AppModuleController;
class UtilityStates;
class SessionInfoNotifier;
class RouteOutputNotifier;
class FileNotifier;
class InstrumentClassNotifier;
class InstrumentNotifier;
class InstrumentTypeNotifier;
class ImportStateFlowNotifier;
class ImportSessionStateNotifier;
class ExportSessionStateNotifier;
class ExportDataModel;
class ExportLocalData;
class AudioFormatList;
class Automations;
class EngineServices;
class LocalServerApi;
class PTSLApi;
class PreferenceStore;
class ProcessStopped;
class DawWork;
struct Deployment;
template <typename Record>
class RecordHolder;

// The one state container of the process: created by the start-up code,
// alive until the process ends. Every holder is reached through its named
// provider accessor on this object, is created on first use and then lives
// as long as the container. The engine's objects are not made here: the
// container hands out those of the engine services it was given.
class StateContainer : public QObject {
    Q_OBJECT
public:
    // Without engine services, for holders only: the engine providers fail.
    // The holders that keep settings keep them in `preferences` (without
    // it, for the run only).
    explicit StateContainer(QObject *parent = nullptr, std::shared_ptr<PreferenceStore> preferences = {});
    explicit StateContainer(EngineServices &engine, QObject *parent = nullptr,
                            std::shared_ptr<PreferenceStore> preferences = {});
    ~StateContainer() override;

    AppModuleController &appModuleProvider();
    UtilityStates &utilityStatesProvider();
    SessionInfoNotifier &sessionInfoProvider();
    RouteOutputNotifier &routeOutputProvider();
    FileNotifier &fileProvider();
    // The instrument categories; built after the instrument types.
    InstrumentClassNotifier &instrumentClassProvider();
    // The import track list and the import settings.
    InstrumentNotifier &instrumentNotifierProvider();
    InstrumentTypeNotifier &instrumentTypeProvider();
    ImportStateFlowNotifier &importStateFlowProvider();
    ImportSessionStateNotifier &importSessionStateProvider();
    ExportSessionStateNotifier &exportSessionStateProvider();
    // The export settings and prints of the open session.
    RecordHolder<ExportDataModel> &exportProvider();
    RecordHolder<ExportLocalData> &exportCategoriesProvider();
    RecordHolder<AudioFormatList> &exportAudioFormatsProvider();

    // The cancellation flag of the running print queue.
    StateValue<bool> &printCancelledProvider();
    // The view switch of the export track list.
    StateValue<bool> &logicTracksViewVisualization();
    // The index of the selected extra audio format of the print settings.
    StateValue<int> &selectedAudioFormatIndexProvider();
    // The deployment's addresses and switches, from the backend's settings
    // row once the sign-in screen has read it (core/models/deployment.h).
    StateValue<Deployment> &deploymentProvider();
    // The import's stop switch.
    ProcessStopped &processStoppedProvider();
    // The one owner of work that drives a DAW: one run at a time.
    DawWork &dawWorkProvider();

    // The engine services' objects (see EngineServices): Pro Tools over
    // PTSL, and the local server's client. Fail with a StateError when the
    // container was made without engine services. The engine services
    // themselves are not handed out: the composition root gives each screen
    // the parts it uses.
    PTSLApi &ptslApiProvider();
    LocalServerApi &localServerApiProvider();
    // The print and selection operations of the DAW that `currentDaw` of
    // the utility states names now; read at the moment of use, not kept.
    std::unique_ptr<Automations> automationsProvider();

private:
    template <typename T, typename... Args>
    T &holder(T *&slot, Args &&...args);
    EngineServices &engine();

    AppModuleController *m_appModule = nullptr;
    UtilityStates *m_utilityStates = nullptr;
    SessionInfoNotifier *m_sessionInfo = nullptr;
    RouteOutputNotifier *m_routeOutput = nullptr;
    FileNotifier *m_files = nullptr;
    InstrumentClassNotifier *m_instrumentClasses = nullptr;
    InstrumentNotifier *m_instruments = nullptr;
    InstrumentTypeNotifier *m_instrumentTypes = nullptr;
    ImportStateFlowNotifier *m_importStateFlow = nullptr;
    ImportSessionStateNotifier *m_importSessions = nullptr;
    ExportSessionStateNotifier *m_exportSessions = nullptr;
    RecordHolder<ExportDataModel> *m_export = nullptr;
    RecordHolder<ExportLocalData> *m_exportCategories = nullptr;
    RecordHolder<AudioFormatList> *m_exportAudioFormats = nullptr;
    StateValue<bool> *m_printCancelled = nullptr;
    StateValue<bool> *m_logicTracksView = nullptr;
    StateValue<int> *m_selectedAudioFormatIndex = nullptr;
    StateValue<Deployment> *m_deployment = nullptr;
    EngineServices *m_engine = nullptr;
    ProcessStopped *m_processStopped = nullptr;
    DawWork *m_dawWork = nullptr;
    std::shared_ptr<PreferenceStore> m_preferences{};
};

} // namespace velto
