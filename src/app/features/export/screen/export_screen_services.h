#pragma once

// What the export screen asks of the rest of the program: the other
// modules' choosers and pages, the prints table and print editor, the
// export queue header, the session watcher, the engine's readers. The program fills every one
// where it builds the screen; tests give recording ones.

#include "core/daw/logic/logic_process.h"
#include "core/daw/print/print_name_answer.h"
#include "features/shell/module_navigation.h"
#include "platform/peer_addresses.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class AnalyticsClient;
class Automations;
class Notifications;
class PreferenceStore;
class PrintModel;
class ProcessRunner;
class PTSLApi;

struct ExportScreenServices {
    // Starts the process-wide DAW session watcher (a later call does
    // nothing).
    std::function<void()> startSessionWatcher{};
    // The session chooser when no DAW is found; completes when it closes.
    std::function<QCoro::Task<void>(QWidget *context)> sessionDialogNone{};
    // A fresh export screen in place of this one.
    std::function<void(ExportSessionArgs args)> openExportSession{};
    // The print editor for a new print; completes when it closes.
    std::function<QCoro::Task<void>(QWidget *context)> showAddPrintDialog{};
    // The print settings dialog (not awaited).
    std::function<void(QWidget *context)> showPrintPreparationDialog{};
    // The prints table over the export data's prints; null gives the plain
    // list of prints.
    std::function<QWidget *(QWidget *parent)> printsTable{};
    // The export queue header above the prints; null gives none.
    std::function<QWidget *(QWidget *parent)> queueHeader{};
    // A rebuilt favourite print takes its categories and their colours from
    // its tracks.
    std::function<void(PrintModel &print)> favoritePrintCategories{};
    // Logic Pro: stores the open project's path as the session path and its
    // folder as the export location.
    std::function<QCoro::Task<bool>()> getLogicProjectPath{};
    // Whether Pro Tools runs in a language other than English.
    std::function<QCoro::Task<bool>()> shouldWarnProToolsNotEnglish{};
    // The print-name prompt of the shortcut prints.
    std::function<QCoro::Task<PrintNameAnswer>()> askPrintName{};
    // Reads Pro Tools' export sources (outputs, then buses) into the
    // destination holder; a failed reading is said in the engine's error
    // panel and throws ExportOutputsReadError. None: nothing is read.
    std::function<QCoro::Task<void>()> readExportOutputs{};
    // The engine's parts the screen reads the DAW with: the runner of the
    // Pro Tools window scripts, Pro Tools over PTSL (the session's tracks)
    // and Logic Pro's process. Without one, that reading fails.
    std::shared_ptr<ProcessRunner> runner{};
    std::shared_ptr<PTSLApi> ptsl{};
    std::optional<LogicProcess> logic{};
    // The print and selection operations of the DAW chosen now, made at
    // each use (the shortcut prints' selection reading).
    std::function<std::unique_ptr<Automations>()> automations{};
    // Desktop notifications: the shortcut prints' confirmations, a Pro Tools
    // dialog that blocked the read of the buses. None shows nothing.
    std::shared_ptr<Notifications> notifications{};
    // Product analytics (the screen view); none records nothing.
    std::shared_ptr<AnalyticsClient> analytics{};
    // Where the local server (Logic Pro's tracks) and the companion (the
    // module shown) listen.
    PeerAddresses peers{};
    // The stored settings the screen reads and writes.
    std::shared_ptr<PreferenceStore> preferences{};
};

} // namespace velto
