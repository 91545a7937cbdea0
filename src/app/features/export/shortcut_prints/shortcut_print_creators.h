#pragma once

// Prints made from the tracks selected in the DAW, by the system-wide hot
// keys of the export screen: a grouped print (all tracks into one file) or
// an individual-files print (one file per track), on either DAW. Each
// creator appends the print to the export data and confirms it with a
// desktop notification.

#include "core/daw/print/print_name_answer.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

// The name a shortcut print holds the DAW under.
inline QString shortcutPrintWorkName() { return QStringLiteral("A shortcut print"); }

class Automations;
class Notifications;
class PTSLApi;
class StateContainer;

// What a creator needs besides the state.
struct ShortcutPrintRoad {
    // Pro Tools over PTSL: its selected tracks and timeline selection
    // (without it a Pro Tools print fails).
    std::shared_ptr<PTSLApi> ptsl{};
    // The selection reading of the DAW chosen now, made at each use (without
    // it a print that reads it fails).
    std::function<std::unique_ptr<Automations>()> automations{};
    // Opens the session chooser (no DAW detected); not awaited.
    std::function<void()> sessionDialogNone{};
    // Asks for the print's name (the system dialog "Name your print");
    // without it a print of several tracks takes its numbered name.
    std::function<QCoro::Task<PrintNameAnswer>()> askPrintName{};
    // Where a made print is confirmed; none confirms nothing.
    std::shared_ptr<Notifications> notifications{};
};

// The notification texts.
inline const QString kGroupedPrintCreated = QStringLiteral("Grouped tracks print created");
inline const QString kIndividualPrintCreated = QStringLiteral("Individual tracks print created");

// Pro Tools: the selected tracks (without those inside a selected routing
// folder) and the timeline selection. `isSetSoloExport` false prints
// everything but those tracks.
QCoro::Task<void> createCustomPrintFromShortcut(StateContainer &state, ShortcutPrintRoad road,
                                                bool isSetSoloExport = true);
// Logic Pro (or any DAW through its own selection reading).
QCoro::Task<void> createCustomPrintFromShortcutLogic(StateContainer &state, ShortcutPrintRoad road,
                                                     bool isSetSoloExport = true);
// Pro Tools, one file per track; a single selected routing folder gives the
// tracks inside it.
QCoro::Task<void> createCustomPrintFromShortcutMultipleFiles(StateContainer &state, ShortcutPrintRoad road);
QCoro::Task<void> createCustomPrintFromShortcutMultipleFilesLogic(StateContainer &state, ShortcutPrintRoad road);

} // namespace velto
