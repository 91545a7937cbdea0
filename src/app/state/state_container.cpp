/*
 * Creates the application's state holders on first request and hands out references to the same
 * objects afterwards. Each holder accessor passes its pointer slot to holder(), which builds,
 * parents and remembers the object. The engine accessors go through engine() instead, which throws
 * when no engine services were given. The category accessor first makes sure the instrument types
 * exist.
 */
#include "state/state_container.h"

#include "state/daw_work.h"

#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/models/audio_format_list.h"
#include "core/models/deployment.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/errors.h"
#include "state/app_module_controller.h"
#include "state/export_session_state_notifier.h"
#include "state/file_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/process_stopped.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

namespace velto {

StateContainer::StateContainer(QObject *parent, std::shared_ptr<PreferenceStore> preferences)
    : QObject(parent), m_preferences(std::move(preferences))
{
}

// Only the address of the engine services is kept, so they must outlive their use through the
// container.
StateContainer::StateContainer(EngineServices &engine, QObject *parent, std::shared_ptr<PreferenceStore> preferences)
    : QObject(parent), m_engine(&engine), m_preferences(std::move(preferences))
{
}

// The holders are deleted by the QObject base, after this class's own members are gone, so a
// holder's destructor must not call back into the container.
StateContainer::~StateContainer() = default;

template <typename T, typename... Args>
T &StateContainer::holder(T *&slot, Args &&...args)
{
    // The slot is filled only after the constructor returns, so a holder's constructor must not
    // ask for its own provider: it would find null and start building again. The arguments count
    // on the first call only; later calls ignore them and return the existing object.
    if (!slot) {
        slot = new T(std::forward<Args>(args)...);
        slot->setParent(this);
    }
    return *slot;
}

AppModuleController &StateContainer::appModuleProvider()
{
    return holder(m_appModule);
}

UtilityStates &StateContainer::utilityStatesProvider()
{
    return holder(m_utilityStates);
}

SessionInfoNotifier &StateContainer::sessionInfoProvider()
{
    return holder(m_sessionInfo);
}

RouteOutputNotifier &StateContainer::routeOutputProvider()
{
    return holder(m_routeOutput);
}

FileNotifier &StateContainer::fileProvider()
{
    return holder(m_files);
}

InstrumentClassNotifier &StateContainer::instrumentClassProvider()
{
    if (!m_instrumentClasses)
        instrumentTypeProvider(); // the types exist before the templates are built
    return holder(m_instrumentClasses, *this);
}

InstrumentNotifier &StateContainer::instrumentNotifierProvider()
{
    return holder(m_instruments);
}

InstrumentTypeNotifier &StateContainer::instrumentTypeProvider()
{
    return holder(m_instrumentTypes, m_preferences);
}

ImportStateFlowNotifier &StateContainer::importStateFlowProvider()
{
    return holder(m_importStateFlow);
}

ImportSessionStateNotifier &StateContainer::importSessionStateProvider()
{
    return holder(m_importSessions);
}

ExportSessionStateNotifier &StateContainer::exportSessionStateProvider()
{
    return holder(m_exportSessions);
}

RecordHolder<ExportDataModel> &StateContainer::exportProvider()
{
    return holder(m_export);
}

RecordHolder<ExportLocalData> &StateContainer::exportCategoriesProvider()
{
    return holder(m_exportCategories);
}

RecordHolder<AudioFormatList> &StateContainer::exportAudioFormatsProvider()
{
    return holder(m_exportAudioFormats);
}

ProcessStopped &StateContainer::processStoppedProvider()
{
    return holder(m_processStopped);
}

DawWork &StateContainer::dawWorkProvider() { return holder(m_dawWork); }

StateValue<bool> &StateContainer::printCancelledProvider()
{
    // The false is the starting value, not a reset: a flag set to true stays true when this is
    // called again.
    return holder(m_printCancelled, false);
}

StateValue<bool> &StateContainer::logicTracksViewVisualization()
{
    return holder(m_logicTracksView, true);
}

StateValue<int> &StateContainer::selectedAudioFormatIndexProvider()
{
    return holder(m_selectedAudioFormatIndex, 0);
}

StateValue<Deployment> &StateContainer::deploymentProvider()
{
    return holder(m_deployment, Deployment());
}

EngineServices &StateContainer::engine()
{
    // Stops with a StateError instead of dereferencing null in a container built for holders only.
    if (!m_engine)
        throw StateError(QStringLiteral("The state container has no engine services"));
    return *m_engine;
}

PTSLApi &StateContainer::ptslApiProvider() { return engine().ptsl(); }

LocalServerApi &StateContainer::localServerApiProvider() { return engine().localServer(); }

std::unique_ptr<Automations> StateContainer::automationsProvider()
{
    // currentDaw is read on each call; until something sets it, it is Daw::logicpro. The caller
    // owns the result, and one kept across a later setCurrentDaw was still chosen by the earlier
    // value.
    return engine().automations(utilityStatesProvider().currentDaw());
}

} // namespace velto
