#pragma once

// What the import screen needs from its neighbours: the report services, the DAW detection, the settings page, the session choosers and
// the routing refresh. Each is a plain function so the screen can be built
// and tested before (and independently of) the modules that provide them;
// the program's start-up sets the real ones, tests set recording ones. A
// function left empty is skipped.

#include "core/models/audio_file.h"
#include "core/models/instrument.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class StateContainer;

struct HomeServices {
    // The machine's serial number; may throw.
    std::function<QCoro::Task<QString>()> macSerial;
    // Inserts {"who", "old_name", "new_name"} into the backend's naming table.
    std::function<QCoro::Task<void>(QString oldName, QString newName)> insertNamingRow;
    // Reports the classified tracks to the backend's instrument list.
    std::function<QCoro::Task<void>(InstrumentList tracks)> sendInstrumentsReport;
    // Opens the settings page and completes when it is closed.
    std::function<QCoro::Task<void>(StateContainer &)> showSettings;
    // Detects the installed DAWs, then the running one (UtilityStates.daw).
    std::function<QCoro::Task<void>(StateContainer &)> getDawInstalled;
    std::function<QCoro::Task<void>(StateContainer &)> getRunningDaw;
    // The chooser of the next session to queue ("protools"/"logic") and the
    // any-DAW chooser ("none"/"all").
    std::function<QCoro::Task<void>(QWidget *context, StateContainer &)> sessionChooserBatchImport;
    std::function<QCoro::Task<void>(QWidget *context, StateContainer &)> sessionChooserAll;
    // Starts the process-wide session watcher (a second call returns at once).
    std::function<void(QWidget *context, StateContainer &)> startSessionWatcher;
    // Reads the DAW's outputs and buses again.
    std::function<QCoro::Task<void>(QWidget *context, StateContainer &)> refreshOutputs;
    // Whether Pro Tools runs in a language other than English.
    std::function<QCoro::Task<bool>()> shouldWarnProToolsNotEnglish;
};

// The services that exist in the program already: the serial number and
// the backend reports (each best effort).
HomeServices defaultHomeServices();

// The process-wide services of the import screen; the defaults until set.
HomeServices &homeServices();
void setHomeServices(HomeServices services);

} // namespace velto
