#pragma once

// What the export screen asks of the rest of the program: the other
// modules' choosers and pages, the prints table and print editor, the
// export queue header, the session watcher. The program fills every one
// where it builds the screen; tests give recording ones.

#include "core/daw/print/print_name_answer.h"
#include "features/shell/module_navigation.h"
#include "platform/peer_addresses.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class AnalyticsClient;
class Notifications;
class PreferenceStore;
class PrintModel;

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
