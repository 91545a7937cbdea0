// The Import module: its first screen and what that screen is given.

#include "root/program_screens.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/services/backend_reports.h"
#include "core/services/system_info.h"
#include "features/import/home_services.h"
#include "features/import/screen/import_page.h"
#include "features/shell/module_navigation.h"
#include "state/daw_session_state.h"
#include "state/outputs_state.h"
#include "state/state_container.h"

namespace velto {

namespace {
// The running-DAW detection, its answer kept in the utility states only.
QCoro::Task<void> detectRunningDaw(UtilityStates *utility) { co_await getRunningDaw(*utility); }
} // namespace

HomeServices ProgramScreens::homeServices()
{
    HomeServices services;
    services.macSerial = [] { return getMacSerialOrEmpty(); };
    services.insertNamingRow = [](QString oldName, QString newName) {
        return sendNamingToSupa(std::move(oldName), std::move(newName));
    };
    services.sendInstrumentsReport = [](InstrumentList tracks) { return sendInstrumentsToSupa(std::move(tracks)); };
    services.showSettings = [this] { return showSettings(); };
    UtilityStates *utility = &m_state.utilityStatesProvider();
    services.getDawInstalled = [utility] { return getDawInstalled(*utility); };
    services.getRunningDaw = [utility] { return detectRunningDaw(utility); };
    services.sessionChooserBatchImport = [this](QWidget *context) {
        return sessionDialogProToolsBatchImport(context);
    };
    services.sessionChooserAll = [this](QWidget *context) { return sessionDialogAll(context); };
    services.startSessionWatcher = [this] { perpetualCheckProtools(); };
    services.refreshOutputs = [this](QWidget *context) { return getOutputs(context); };
    services.shouldWarnProToolsNotEnglish = [] { return shouldWarnProToolsNotEnglish(); };
    return services;
}

QWidget *ProgramScreens::makeHome(bool needImportDialog)
{
    return makeImportPage(navigation(), homeServices(), needImportDialog);
}

QCoro::Task<void> ProgramScreens::getOutputs(QWidget *)
{
    // The overlay goes over the window through the engine's presenter.
    co_await velto::getOutputs(m_engine.presenter(), m_state.utilityStatesProvider(), m_state.routeOutputProvider(),
                               m_state.instrumentNotifierProvider());
}

} // namespace velto
