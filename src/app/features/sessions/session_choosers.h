#pragma once

// The session choosers: which session or project the next import or print
// works on, for Pro Tools (import side, export side, import queue), Logic
// Pro and no or both DAWs detected.

#include "core/daw/logic/logic_process.h"
#include "core/models/daw.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

namespace velto {

class FileDialogs;

class Navigator;
class ProcessRunner;
class SessionChooserDialog;
class SessionInfoRepository;
class SessionSetup;
class StateContainer;

// What the choosers open in other modules.
struct SessionChooserPages {
    // The import queue page, opened as the import-queue chooser opens it.
    std::function<QWidget *()> importQueue{};
    // The bounce page of the export module, opened by "Print queue".
    std::function<QWidget *()> bouncePage{};
    // Puts the open session into the export queue as a Pro Tools entry;
    // the bounce page opens once it has completed.
    std::function<QCoro::Task<void>()> captureProToolsExport{};
};

class SessionChoosers {
public:
    // The longest wait for a DAW to show an opened or created session.
    static constexpr int kOpenWaitLimitMs = 45'000;
    // The longest wait for one "/session_name" answer.
    static constexpr int kSessionNameCallLimitMs = 8'000;

    // "Open existing" asks for the session file in `fileDialogs`; `open` and
    // the Pro Tools scripts run on `runner`, the Logic scripts through
    // `logic`.
    SessionChoosers(StateContainer &state, SessionSetup &setup, const SessionInfoRepository &sessionInfo,
                    std::function<Navigator *()> root, SessionChooserPages pages, FileDialogs &fileDialogs,
                    QString localServer, ProcessRunner &runner, LogicProcess logic);

    // Each completes when its chooser has closed, or at once (after the
    // opening reads) when `context` is gone. Flows started from a tile may
    // go on after that.
    QCoro::Task<void> sessionDialogProTools(QPointer<QWidget> context);
    QCoro::Task<void> sessionDialogProToolsBatch(QPointer<QWidget> context);
    QCoro::Task<void> sessionDialogProToolsBatchImport(QPointer<QWidget> context);
    QCoro::Task<void> sessionDialogLogicPro(QPointer<QWidget> context);
    QCoro::Task<void> sessionDialogNone(QPointer<QWidget> context);
    QCoro::Task<void> sessionDialogAll(QPointer<QWidget> context);

    // The files "Open existing" offers: Pro Tools sessions and Logic
    // projects on the Pro Tools and any-DAW roads, Logic projects on the
    // Logic road.
    static QStringList proToolsOpenExtensions();
    static QStringList logicOpenExtensions();

private:
    enum class ProToolsKind { import, batch, batchImport };

    QCoro::Task<void> proToolsChooser(QPointer<QWidget> context, ProToolsKind kind);
    QCoro::Task<void> refreshProToolsSessionInfo();
    QCoro::Task<void> show(SessionChooserDialog *dialog, QString name);
    QString proToolsTitle(ProToolsKind kind) const;

    // Tile flows; each takes the chooser it was started from.
    QCoro::Task<void> proToolsOpenExisting(QPointer<SessionChooserDialog> chooser);
    // Closes the session held (or starts Pro Tools), asks for a new one and
    // waits until Pro Tools shows a session other than the closed one; that
    // one is stored. When it still shows the closed one at the limit,
    // nothing is stored and "No new session" says so.
    QCoro::Task<void> proToolsCreateNew(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> logicCreateNew(QPointer<SessionChooserDialog> chooser, bool roundLine);
    QCoro::Task<void> printQueue(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> importQueue(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> logicOpenExisting(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> anyOpenExisting(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> simpleOpen(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> allProToolsTile(QPointer<SessionChooserDialog> chooser);
    QCoro::Task<void> allLogicTile(QPointer<SessionChooserDialog> chooser);

    // Waits until Logic Pro shows the project named `name` (any project
    // other than `before` when `name` is empty), one check a second, at most
    // kOpenWaitLimitMs; then stores its name. sessionOpening is set
    // meanwhile. False on a time-out (the caller shows the message).
    QCoro::Task<bool> waitForLogicProject(QString name, QString before, bool roundLine);
    // Starts a tile's flow that drives the DAW, holding the program's claim
    // on it until the flow ends; a refused start is said over the chooser.
    void startDawFlow(QPointer<SessionChooserDialog> chooser, QString name, std::function<QCoro::Task<void>()> flow);
    // Session set-up started from a tile without waiting; a time-out is
    // only logged (the flow that started it reports its own).
    void startSetSession(QPointer<QWidget> context);
    QCoro::Task<void> setSessionQuietly(QPointer<QWidget> context);
    // Pushes a page over the chooser and completes when it is popped.
    QCoro::Task<void> coverChooser(QPointer<SessionChooserDialog> chooser, QPointer<Navigator> navigator,
                                   QWidget *page, QString name);
    // "Couldn't reach ..." on the root navigator.
    QCoro::Task<void> reportTimeout(Daw daw);
    // No request could be made (the program's network library is missing):
    // says so with the reason, instead of a timeout.
    QCoro::Task<void> reportUnreachable(QString reason);
    // Runs `open` with the arguments and logs its error and output streams.
    QCoro::Task<void> runOpen(QStringList arguments);

    StateContainer &m_state;
    SessionSetup &m_setup;
    const SessionInfoRepository &m_sessionInfo;
    std::function<Navigator *()> m_root{};
    SessionChooserPages m_pages;
    FileDialogs &m_fileDialogs;
    // The local server that reports the session an opened file became.
    QString m_localServer;
    ProcessRunner &m_runner;
    LogicProcess m_logic;
};

} // namespace velto
