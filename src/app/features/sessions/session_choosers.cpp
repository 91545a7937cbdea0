/*
 * Runs the dialogs in which the user picks, opens or creates a Pro Tools or Logic Pro session, and
 * the work behind their tiles. Apart from sessionDialogNone, the entry points first read what the
 * DAWs have open, then show a SessionChooserDialog filled by a builder. Tiles that drive a DAW go
 * through startDawFlow, which holds a claim in DawWork for the length of the flow; the queue tiles
 * are started without one. The longer flows open or create something, poll until the DAW names the
 * session, store its facts in SessionInfoNotifier and close the chooser.
 */
#include "features/sessions/session_choosers.h"

#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_api.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/import/processing/local_server_get.h"
#include "features/sessions/daw_timeout_dialog.h"
#include "features/sessions/session_chooser_dialog.h"
#include "features/sessions/session_setup.h"
#include "platform/file_dialogs.h"
#include "platform/process_runner.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "state/daw_session_state.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "shared/widgets/snack_bar.h"
#include "state/daw_work.h"
#include "state/utility_states.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace velto {

namespace {

// A pause follows each failed try, so five tries add 5 x 350 ms = 1.75 s to the time of the
// requests before the chooser opens with the facts it already had.
constexpr int kRefreshTries = 5;
constexpr int kRefreshPauseMs = 350;
constexpr int kPollPauseMs = 2'000;
constexpr int kLogicCheckPauseMs = 1'000;
// Limits given to shortenString for the current-session tile; the Logic Pro chooser allows twice
// the length of the Pro Tools ones.
constexpr int kCurrentSessionCut = 15;
constexpr int kCurrentProjectCut = 30;

const QString kProTools = QStringLiteral("Pro Tools");
const QString kLogicPro = QStringLiteral("Logic Pro");

QIcon tileIcon(VeltoIcon icon) { return veltoIcon(icon, appTheme().secondaryLabel); }

// Runs `flow` to its end, its claim on the DAW held meanwhile (also when
// the flow fails).
QCoro::Task<void> holdingClaim(DawWork::Claim claim, QCoro::Task<void> flow)
{
    // The claim is a parameter and so lives in the coroutine's frame while the flow is suspended.
    // An error skips the release below, and the claim then ends with the frame.
    co_await std::move(flow);
    claim.release();
}

// Only the ending counts, in any letter case and without a look at the disk: "Song.LOGICX" is a
// project too.
bool isLogicProject(const QString &path) { return path.toLower().endsWith(QStringLiteral(".logicx")); }

// "/Songs/My Song.logicx/" -> "My Song": the name Logic Pro shows.
QString logicProjectName(QString path)
{
    // With a slash left at the end QFileInfo would see an empty file name. completeBaseName()
    // drops the last suffix only, so "Mix.v2.logicx" becomes "Mix.v2".
    while (path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).completeBaseName();
}

// The shared session name can hold one of two "closed" markers in place of a name. Neither these
// nor an empty text may be offered as a current session.
bool isRealSessionName(const QString &name)
{
    return !name.isEmpty() && name != kProToolsClosed && name != kLogicClosed;
}

} // namespace

// The root navigator comes as a function and is asked for each time a dialog is to be shown, so it
// need not exist yet when this object is made.
SessionChoosers::SessionChoosers(StateContainer &state, SessionSetup &setup, const SessionInfoRepository &sessionInfo,
                                 std::function<Navigator *()> root, SessionChooserPages pages,
                                 FileDialogs &fileDialogs, QString localServer, ProcessRunner &runner,
                                 LogicProcess logic)
    : m_state(state), m_setup(setup), m_sessionInfo(sessionInfo), m_root(std::move(root)), m_pages(std::move(pages)),
      m_fileDialogs(fileDialogs), m_localServer(std::move(localServer)),
      m_runner(runner), m_logic(logic)
{
}

// The Pro Tools and any-DAW choosers accept both kinds of file; the flows tell them apart
// afterwards by the path's ending.
QStringList SessionChoosers::proToolsOpenExtensions() { return {QStringLiteral("ptx"), QStringLiteral("logicx")}; }
QStringList SessionChoosers::logicOpenExtensions() { return {QStringLiteral("logicx")}; }

// ---------------------------------------------------------------- helpers

QCoro::Task<void> SessionChoosers::show(SessionChooserDialog *dialog, QString name)
{
    QPointer<Navigator> root = m_root ? m_root() : nullptr;
    QPointer<SessionChooserDialog> guard(dialog);
    // The chooser only asks to be closed; this connection does it. The weak pointer covers a
    // dialog that is already gone.
    QObject::connect(dialog, &SessionChooserDialog::closeRequested, dialog, [guard] {
        if (guard)
            guard->close();
    });
    // The DAW opened another session: the "Session Changed" question takes
    // over from the chooser (one dialog at a time). A chooser under a page
    // (a queue running) stays.
    SessionInfoNotifier *session = &m_state.sessionInfoProvider();
    // The dialog is the context object, so this connection to the shared session notifier ends
    // with the dialog and does not pile up with each chooser shown.
    QObject::connect(session, &StateHolder::changed, dialog, [guard, session, root] {
        if (guard && session->changedSession() && root && root->top().widget == guard)
            guard->close();
    });
    // The task completes when the chooser is closed, so a caller awaiting one of the sessionDialog
    // methods goes on only after that.
    const QVariant closed = co_await showPopup(root, dialog, name, false);
    Q_UNUSED(closed);
}

QCoro::Task<void> SessionChoosers::coverChooser(QPointer<SessionChooserDialog> chooser, QPointer<Navigator> navigator,
                                                QWidget *page, QString name)
{
    // The navigator keeps its pop-ups over every page; the chooser stays
    // open but out of sight while the page is shown.
    QPointer<QWidget> backdrop = chooser ? chooser->parentWidget() : nullptr;
    // The chooser's parent widget is hidden, not the chooser itself. It is held weakly, because it
    // may be deleted while the page is open; then there is nothing to bring back.
    if (backdrop)
        backdrop->hide();
    // The navigator is used without a check here, so callers must have tested it. The chooser
    // reappears only after the page has been popped.
    const QVariant popped = co_await navigator->pushAndWait(page, name);
    Q_UNUSED(popped);
    if (backdrop)
        backdrop->show();
}

QCoro::Task<void> SessionChoosers::reportTimeout(Daw daw)
{
    QPointer<Navigator> root = m_root ? m_root() : nullptr;
    const QString name = daw == Daw::protools ? kProTools : kLogicPro;
    co_await showDawTimeoutDialog(root, name);
}

QCoro::Task<void> SessionChoosers::reportUnreachable(QString reason)
{
    QPointer<Navigator> root = m_root ? m_root() : nullptr;
    co_await showSessionNotReadDialog(root, std::move(reason));
}

QCoro::Task<void> SessionChoosers::runOpen(QStringList arguments)
{
    const ProcessResult r = co_await m_runner.run(QStringLiteral("open"), arguments);
    // A failed "open" is logged and not passed on. Flows that must know whether a session came up
    // poll for it afterwards and end in their own time-out.
    if (!r.ok())
        logDebug(QStringLiteral("open ") + arguments.join(u' ') + QStringLiteral(" failed: ") +
                     (r.failedToStart ? r.errorString : r.stderrText().trimmed()),
                 LogLevel::error);
}

// Starts a tile's flow if no other DAW work is going on, else shows the reason on the chooser. The
// flow is not awaited, so the click returns at once.
void SessionChoosers::startDawFlow(QPointer<SessionChooserDialog> chooser, QString name,
                                   std::function<QCoro::Task<void>()> flow)
{
    DawWork &work = m_state.dawWorkProvider();
    // The claim has to come before flow() is called: a QCoro task runs at once up to its first
    // suspension, so a flow made earlier would already be driving the DAW when the claim is
    // refused.
    DawWork::Claim claim = work.claim(name);
    if (!claim) {
        if (chooser)
            SnackBar::show(chooser, work.refusal(), SnackBar::Tone::failure);
        return;
    }
    // The tiles' lambdas return the task of a member coroutine and are not coroutines themselves,
    // so their captures may end as soon as flow() has returned.
    spawnGuarded(holdingClaim(std::move(claim), flow()), name);
}

void SessionChoosers::startSetSession(QPointer<QWidget> context)
{
    // Not awaited, so the caller can go on to poll or close its chooser while the set-up runs.
    spawnGuarded(setSessionQuietly(std::move(context)), QStringLiteral("setSession"));
}

QCoro::Task<void> SessionChoosers::setSessionQuietly(QPointer<QWidget> context)
{
    // A time-out ends here as a log line, with the set-up's own report switched off. Other errors
    // leave the coroutine and reach spawnGuarded.
    try {
        const SessionSetup::Options options{.getOuts = true, .reportTimeout = false};
        co_await m_setup.setSession(context, options);
    } catch (const TimeoutError &e) {
        logDebug(errorText(e));
    }
}

QCoro::Task<void> SessionChoosers::refreshProToolsSessionInfo()
{
    // An answer with an empty name counts as a failed try, like an error. When no try succeeds,
    // nothing is stored or reported and the chooser is still shown.
    for (int attempt = 0; attempt < kRefreshTries; ++attempt) {
        try {
            const Json facts = co_await m_sessionInfo.getSessionInfo();
            if (!json::stringOr(facts, "session_name").isEmpty()) {
                storeSessionFacts(m_state.sessionInfoProvider(), facts);
                co_return;
            }
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("refreshProToolsSessionInfo: ") + errorText(e));
        }
        co_await delay(kRefreshPauseMs);
    }
}

// Polls Logic Pro until it shows the wanted project; false when the limit passes first. With a
// name only that exact name counts. Without one, a name other than `before` does, and with both
// empty the first name read is taken. `roundLine` only adds a log line to each round.
QCoro::Task<bool> SessionChoosers::waitForLogicProject(QString name, QString before, bool roundLine)
{
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    // The flag stays on for the whole wait and is lowered on both ways out, the error path
    // included. Otherwise the shared state would go on saying that a session is being set.
    session.setIsSettingSession(true);
    const QDeadlineTimer deadline(pacedLimitMs(kOpenWaitLimitMs));
    bool found = false;
    try {
        while (!found) {
            if (roundLine)
                logDebug(QStringLiteral("session aneme ") + session.sessionName());
            const std::optional<QString> shown = co_await readLogicSessionName(m_logic);
            // Creating with `before` "Song A": reading "Song A" keeps waiting, reading "Song B"
            // ends the wait. Opening "My Song": "Song A" keeps waiting, whatever was shown before.
            if (shown && (name.isEmpty() ? (before.isEmpty() || *shown != before) : *shown == name)) {
                session.setSessionName(*shown);
                // The project counts as found once its name has matched; the result of reading its
                // further facts does not change that.
                const bool open = co_await setLogicProSessionInfo(session, m_logic);
                Q_UNUSED(open);
                found = true;
                break;
            }
            // The limit is tested after the reading, so Logic Pro is asked at least once, and once
            // more after the last pause.
            if (deadline.hasExpired())
                break;
            co_await delay(kLogicCheckPauseMs);
        }
    } catch (...) {
        session.setIsSettingSession(false);
        throw;
    }
    session.setIsSettingSession(false);
    if (!found)
        logDebug(QStringLiteral("Logic Pro showed no project window in time"));
    co_return found;
}

// ------------------------------------------------------- Pro Tools family

QCoro::Task<void> SessionChoosers::sessionDialogProTools(QPointer<QWidget> context)
{
    return proToolsChooser(std::move(context), ProToolsKind::import);
}

QCoro::Task<void> SessionChoosers::sessionDialogProToolsBatch(QPointer<QWidget> context)
{
    return proToolsChooser(std::move(context), ProToolsKind::batch);
}

QCoro::Task<void> SessionChoosers::sessionDialogProToolsBatchImport(QPointer<QWidget> context)
{
    return proToolsChooser(std::move(context), ProToolsKind::batchImport);
}

// For batchImport the title follows the running DAW, and a value other than Pro Tools gives the
// Logic Pro wording. The other kinds ask only whether Pro Tools runs and say so when it does not.
QString SessionChoosers::proToolsTitle(ProToolsKind kind) const
{
    const UtilityStates &utility = m_state.utilityStatesProvider();
    if (kind == ProToolsKind::batchImport)
        return utility.daw() == RunningDaw::protools ? QStringLiteral("Select your Pro Tools session")
                                                     : QStringLiteral("Select your Logic Pro project");
    return utility.isProtoolsRunning() ? QStringLiteral("Select your Pro Tools session")
                                       : QStringLiteral("Pro Tools is not running");
}

QCoro::Task<void> SessionChoosers::proToolsChooser(QPointer<QWidget> context, ProToolsKind kind)
{
    // The result is not needed here, because the builder below reads the running state from the
    // same utility states that are passed in.
    const bool running = co_await proToolsRunning(m_state.utilityStatesProvider(), m_runner);
    Q_UNUSED(running);
    co_await refreshProToolsSessionInfo();
    // The widget that asked may have been destroyed during the waits above; no chooser is opened
    // then.
    if (!context)
        co_return;

    // The builder captures no session data: name, DAW and flags are read again on each call, so a
    // rebuild() from a flow shows the state of that moment. The tile actions hold the dialog
    // weakly, since they are copied and may outlive it.
    auto build = [this, kind](SessionChooserDialog &dialog) {
        const UtilityStates &utility = m_state.utilityStatesProvider();
        const QString name = m_state.sessionInfoProvider().sessionName();
        const bool protoolsSet = utility.protoolsSet();
        QPointer<SessionChooserDialog> chooser(&dialog);
        SessionChooserDialog::Content content;
        content.title = proToolsTitle(kind);
        auto closeTile = [chooser] {
            if (chooser)
                chooser->close();
        };
        auto openExisting = [this, chooser] {
            startDawFlow(chooser, QStringLiteral("Open existing session"), [this, chooser] { return proToolsOpenExisting(chooser); });
        };
        // batchImport has its own set of tiles and returns early. Its create tile follows the
        // running DAW, where the other kinds can only create for Pro Tools.
        if (kind == ProToolsKind::batchImport) {
            if (isRealSessionName(name))
                content.tiles.append({QStringLiteral("Current session: ") + shortenString(name, kCurrentSessionCut),
                                      tileIcon(VeltoIcon::check), closeTile});
            if (utility.daw() == RunningDaw::protools)
                content.tiles.append({QStringLiteral("Create new Pro Tools session"), tileIcon(VeltoIcon::plus),
                                      [this, chooser] {
                                          startDawFlow(chooser, QStringLiteral("Create new Pro Tools session"), [this, chooser] { return proToolsCreateNew(chooser); });
                                      }});
            else
                content.tiles.append({QStringLiteral("Create Logic Pro project"), tileIcon(VeltoIcon::plus),
                                      [this, chooser] {
                                          startDawFlow(chooser, QStringLiteral("Create Logic Pro project"), [this, chooser] { return logicCreateNew(chooser, false); });
                                      }});
            content.tiles.append({QStringLiteral("Open existing session"), tileIcon(VeltoIcon::folder), openExisting});
            if (protoolsSet)
                content.tiles.append({QStringLiteral("Import queue"), tileIcon(VeltoIcon::input), [this, chooser] {
                                          // The queue page is not started through startDawFlow:
                                          // importQueue() waits until the page is popped, and a
                                          // claim would be held for all that time.
                                          spawnGuarded(importQueue(chooser), QStringLiteral("Import queue"));
                                      }});
            return content;
        }
        // With protoolsSet off the tile reads "Current session: Logic Pro" in place of a session
        // name. Tapping it just closes the chooser, as that session is open already.
        if (utility.isProtoolsRunning() && name != kProToolsClosed)
            content.tiles.append({QStringLiteral("Current session: ") +
                                      (protoolsSet ? shortenString(name, kCurrentSessionCut) : kLogicPro),
                                  tileIcon(VeltoIcon::check), closeTile});
        content.tiles.append({QStringLiteral("Open existing session"), tileIcon(VeltoIcon::folder), openExisting});
        // The last tile depends on the kind: import offers a new session, batch offers the print
        // queue. With protoolsSet off neither appears.
        if (protoolsSet && kind == ProToolsKind::import)
            content.tiles.append({QStringLiteral("Create new Pro Tools session"), tileIcon(VeltoIcon::plus),
                                  [this, chooser] {
                                      startDawFlow(chooser, QStringLiteral("Create new Pro Tools session"), [this, chooser] { return proToolsCreateNew(chooser); });
                                  }});
        if (protoolsSet && kind == ProToolsKind::batch)
            content.tiles.append({QStringLiteral("Print queue"), tileIcon(VeltoIcon::printer), [this, chooser] {
                                      spawnGuarded(printQueue(chooser), QStringLiteral("Print queue"));
                                  }});
        return content;
    };
    auto *dialog = new SessionChooserDialog(build);
    co_await show(dialog, QStringLiteral("sessionChooserProTools"));
}

// Opens the picked file and polls the local server until it names a session. There are three ends:
// an answer, a request that cannot be made, and the limit. In each the chooser is closed first, so
// that a message does not appear over it.
QCoro::Task<void> SessionChoosers::proToolsOpenExisting(QPointer<SessionChooserDialog> chooser)
{
    if (chooser)
        chooser->rebuild();
    const std::optional<QString> picked = co_await m_fileDialogs.pickFile(proToolsOpenExtensions());
    // Cancelling the file dialog leaves the chooser open for another choice.
    if (!picked)
        co_return;
    const QString path = *picked;
    const QStringList openArgs{path};
    co_await runOpen(openArgs);
    // The set-up runs beside the polling below, not before it. A Logic Pro project gets none.
    if (!isLogicProject(path) && chooser)
        startSetSession(QPointer<QWidget>(chooser.data()));

    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    // The clock starts after the file was picked and "open" has run, so the user's time in the
    // file dialog does not count.
    const QDeadlineTimer deadline(pacedLimitMs(kOpenWaitLimitMs));
    bool answered = false;
    // Set when no request can be made at all: asking again will not help.
    QString unreachable;
    while (!deadline.hasExpired()) {
        try {
            // Each request has its own limit, so a server that hangs costs one round and not the
            // whole wait.
            const Json reply =
                co_await localServerGetJson(m_localServer, QStringLiteral("/session_name"), kSessionNameCallLimitMs);
            logDebug(json::textOf(reply));
            const Json *message = json::member(reply, "message");
            // A missing or null "message" means that the server answers but knows no open session
            // yet, so the loop asks again.
            if (message && !message->is_null()) {
                // This reply carries the name under "message", so the facts are put together under
                // the keys used for session facts elsewhere. A missing sample rate or bit depth
                // goes in as null.
                storeSessionFacts(session, Json{{"session_name", json::textOf(*message)},
                                                {"session_path", json::stringOr(reply, "session_path")},
                                                {"sample_rate", reply.value("sample_rate", Json())},
                                                {"bit_depth", reply.value("bit_depth", Json())}});
                answered = true;
                break;
            }
            logDebug(QStringLiteral("The local server names no open session yet; asking again"));
        } catch (const NetworkUnavailableError &e) {
            // Handlers are tried in order, so this one has to stand before the general one, which
            // only logs and lets the loop ask again until the limit.
            unreachable = errorText(e);
            logDebug(QStringLiteral("Could not ask the local server for the opened session's name: ") + unreachable,
                     LogLevel::error);
            break;
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Could not ask the local server for the opened session's name: ") + errorText(e),
                     LogLevel::error);
        }
        co_await delay(kPollPauseMs);
    }

    if (chooser)
        chooser->rebuild();
    co_await focusVelto(m_runner);
    if (chooser)
        chooser->close();
    // `unreachable` is filled only on the path that gave up early, so the user gets either its
    // reason or the time-out message, not both.
    if (!answered && !unreachable.isEmpty())
        co_await reportUnreachable(unreachable);
    else if (!answered)
        co_await reportTimeout(m_state.utilityStatesProvider().protoolsSet() ? Daw::protools : Daw::logicpro);
}

// Closes the open session, or starts Pro Tools when there is none, then asks for a new one and
// polls until a session other than the closed one is shown.
QCoro::Task<void> SessionChoosers::proToolsCreateNew(QPointer<SessionChooserDialog> chooser)
{
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    if (chooser)
        chooser->rebuild();
    logInfo(QStringLiteral("Creating a new Pro Tools session; the session open now is {") + session.sessionName() +
            QStringLiteral("}"));
    // The session to be closed, as read while the chooser opened.
    const QString closedName = session.sessionName();
    const QString closedPath = session.sessionPath();
    // An empty name or the closed marker means there is nothing to close, and `closing` then also
    // keeps the polls from taking any session for the old one.
    const bool closing = !closedName.isEmpty() && closedName != kProToolsClosed;
    if (closing) {
        co_await closeSession(m_runner);
    } else {
        const QStringList args{QStringLiteral("-a"), kProTools};
        co_await runOpen(args);
    }
    co_await newSession(m_runner);

    const QDeadlineTimer deadline(pacedLimitMs(kOpenWaitLimitMs));
    // Pro Tools still showed the closed session at the last poll.
    bool oldSessionShown = false;
    while (!deadline.hasExpired()) {
        try {
            const Json facts = co_await m_sessionInfo.getSessionInfo();
            const Json *name = json::member(facts, "session_name");
            // After closing "Song" in /A, an answer "Song" in /A is still the old session, while
            // "Song" in /B is a new one. If no path was known, the name alone decides.
            const bool stillOld = name && !name->is_null() && closing && json::textOf(*name) == closedName &&
                                  (closedPath.isEmpty() || json::stringOr(facts, "session_path") == closedPath);
            // This picks the message once the limit has passed: still open, or no answer in time.
            // An answer without a name clears it; a failed request leaves the value of the round
            // before.
            oldSessionShown = stillOld;
            // The close did not happen (yet): the session shown is the old
            // one, not the new one, and is not taken for it.
            if (stillOld)
                logDebug(QStringLiteral("Pro Tools still shows ") + closedName);
            if (name && !name->is_null() && !stillOld) {
                storeSessionFacts(session, facts);
                if (chooser) {
                    // A time-out of the set-up is only logged, since the new session exists and
                    // its facts are stored. Another error goes to the outer handler, and the loop
                    // polls again.
                    try {
                        co_await m_setup.setSession(QPointer<QWidget>(chooser.data()));
                    } catch (const TimeoutError &e) {
                        logDebug(errorText(e));
                    }
                }
                co_await focusVelto(m_runner);
                if (chooser)
                    chooser->close();
                co_return;
            }
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Could not read the new Pro Tools session's facts: ") + errorText(e),
                     LogLevel::error);
        }
        co_await delay(kPollPauseMs);
    }
    if (chooser) {
        chooser->rebuild();
        chooser->close();
    }
    if (oldSessionShown) {
        QPointer<Navigator> root = m_root ? m_root() : nullptr;
        co_await showSessionNotClosedDialog(root, kProTools, closedName);
        co_return;
    }
    co_await reportTimeout(Daw::protools);
}

// Shared by the choosers that can create a Logic Pro project; `roundLine` is just passed on to the
// wait.
QCoro::Task<void> SessionChoosers::logicCreateNew(QPointer<SessionChooserDialog> chooser, bool roundLine)
{
    if (chooser)
        chooser->rebuild();
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    session.setIsSettingSession(true);
    // The name has to be read before the new project is asked for. Read later, it could already be
    // the new project's name, and the wait for a different one would run to its limit.
    QString before;
    try {
        QString shown = co_await getLogicSessionName(m_logic);
        before = shown;
        co_await newLogicSession(m_logic);
    } catch (...) {
        // waitForLogicProject() lowers the flag otherwise, but it is not reached after an error
        // here.
        session.setIsSettingSession(false);
        throw;
    }
    // The new project's name is not known beforehand, so the name is left empty and a change from
    // `before` is what counts.
    const bool found = co_await waitForLogicProject(QString(), before, roundLine);
    if (found) {
        co_await focusVelto(m_runner);
        if (chooser)
            chooser->close();
        co_return;
    }
    if (chooser) {
        chooser->rebuild();
        chooser->close();
    }
    co_await reportTimeout(Daw::logicpro);
}

// Shows the bounce page over the chooser, after capturing the Pro Tools export unless a print run
// is already going on. Without a chooser the root navigator is used.
QCoro::Task<void> SessionChoosers::printQueue(QPointer<SessionChooserDialog> chooser)
{
    // A bounce page is held already: a second press starts nothing.
    {
        QPointer<Navigator> navigator = chooser ? Navigator::of(chooser) : (m_root ? m_root() : nullptr);
        if (navigator && navigator->holds(QStringLiteral("ExportedPrints")))
            co_return;
    }
    DawWork &work = m_state.dawWorkProvider();
    // While the print run goes on, the page shows it (nothing is captured);
    // other DAW work refuses the start.
    const bool printing = work.runs(DawWork::printRunName());
    if (work.busy() && !printing) {
        if (chooser)
            SnackBar::show(chooser, work.refusal(), SnackBar::Tone::failure);
        co_return;
    }
    if (!printing && m_pages.captureProToolsExport) {
        // The function is copied into this coroutine's frame, so it stays alive while the task it
        // returned is suspended.
        auto capture = m_pages.captureProToolsExport;
        co_await capture();
    }
    // Looked up again, because the chooser or its navigator may have gone during the capture.
    QPointer<Navigator> navigator = chooser ? Navigator::of(chooser) : (m_root ? m_root() : nullptr);
    if (!navigator || !m_pages.bouncePage)
        co_return;
    QWidget *page = m_pages.bouncePage();
    // The page function may return null; the chooser then shows DawWork's refusal and nothing is
    // pushed.
    if (!page) {
        if (chooser)
            SnackBar::show(chooser, work.refusal(), SnackBar::Tone::failure);
        co_return;
    }
    co_await coverChooser(chooser, navigator, page, QStringLiteral("ExportedPrints"));
}

QCoro::Task<void> SessionChoosers::importQueue(QPointer<SessionChooserDialog> chooser)
{
    QPointer<Navigator> navigator = chooser ? Navigator::of(chooser) : (m_root ? m_root() : nullptr);
    // The queue page starts its run when it is made: never a second one.
    if (!navigator || !m_pages.importQueue || navigator->holds(QStringLiteral("MultiImport")))
        co_return;
    // The page is made only here, after the checks, because making it already starts the run.
    co_await coverChooser(chooser, navigator, m_pages.importQueue(), QStringLiteral("MultiImport"));
}

// ------------------------------------------------ Logic Pro and any DAW

QCoro::Task<void> SessionChoosers::sessionDialogLogicPro(QPointer<QWidget> context)
{
    const bool running = co_await proToolsRunning(m_state.utilityStatesProvider(), m_runner);
    Q_UNUSED(running);
    // A failed read is only logged: the chooser still opens, with the name that was stored before.
    try {
        const bool stored = co_await setLogicSessionName(m_state.sessionInfoProvider(), m_logic);
        Q_UNUSED(stored);
    } catch (const std::exception &e) {
        logDebug(errorText(e));
    }
    if (!context)
        co_return;
    auto build = [this](SessionChooserDialog &dialog) {
        QPointer<SessionChooserDialog> chooser(&dialog);
        const QString name = m_state.sessionInfoProvider().sessionName();
        SessionChooserDialog::Content content;
        content.title = m_state.utilityStatesProvider().daw() == RunningDaw::logic
                            ? QStringLiteral("Select your Logic Pro project")
                            : QStringLiteral("Logic Pro is not running");
        // Opening and creating are offered whether or not Logic Pro runs; only this tile needs a
        // project that is open.
        if (isRealSessionName(name))
            content.tiles.append({QStringLiteral("Current project: ") + shortenString(name, kCurrentProjectCut),
                                  tileIcon(VeltoIcon::check), [chooser] {
                                      if (chooser)
                                          chooser->close();
                                  }});
        content.tiles.append({QStringLiteral("Open existing project"), tileIcon(VeltoIcon::folder), [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Open existing project"), [this, chooser] { return logicOpenExisting(chooser); });
                              }});
        content.tiles.append({QStringLiteral("Create new Logic Pro project"), tileIcon(VeltoIcon::plus),
                              [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Create new Logic Pro project"), [this, chooser] { return logicCreateNew(chooser, false); });
                              }});
        return content;
    };
    auto *dialog = new SessionChooserDialog(build);
    co_await show(dialog, QStringLiteral("sessionChooserLogicPro"));
}

// Opens the picked project and waits until Logic Pro shows it by name. The chooser closes after a
// pick, found or not.
QCoro::Task<void> SessionChoosers::logicOpenExisting(QPointer<SessionChooserDialog> chooser)
{
    if (chooser)
        chooser->rebuild();
    const std::optional<QString> picked = co_await m_fileDialogs.pickFile(logicOpenExtensions());
    if (picked) {
        const QString path = *picked;
        SessionInfoNotifier &session = m_state.sessionInfoProvider();
        if (isLogicProject(path)) {
            // Raised before "open" runs, so that the flag covers the opening as well as the wait.
            // The handler below lowers it, because after an error the wait that would do so is not
            // reached.
            session.setIsSettingSession(true);
            try {
                const QStringList openArgs{path};
                co_await runOpen(openArgs);
            } catch (...) {
                session.setIsSettingSession(false);
                throw;
            }
            // For "/Songs/My Song.logicx" the wait ends only at "My Song". `before` stays empty,
            // as it is not looked at when a name is given.
            const bool found = co_await waitForLogicProject(logicProjectName(path), QString(), false);
            if (!found) {
                if (chooser)
                    chooser->close();
                co_await reportTimeout(Daw::logicpro);
            }
        } else {
            const QStringList openArgs{path};
            co_await runOpen(openArgs);
            // Another kind of file is just opened: no project name is waited for, so the flag is
            // lowered at once.
            session.setIsSettingSession(false);
        }
        if (chooser)
            chooser->close();
    }
    // Reached after a cancelled file dialog too, with the chooser left open.
    co_await focusVelto(m_runner);
}

// Shown without asking a DAW first. Its title and tiles are fixed, so a rebuild gives the same
// content.
QCoro::Task<void> SessionChoosers::sessionDialogNone(QPointer<QWidget> context)
{
    if (!context)
        co_return;
    auto build = [this](SessionChooserDialog &dialog) {
        QPointer<SessionChooserDialog> chooser(&dialog);
        SessionChooserDialog::Content content;
        content.title = QStringLiteral("Select your session or project");
        content.tiles.append({QStringLiteral("Open existing session or project"), tileIcon(VeltoIcon::folder),
                              [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Open existing session or project"), [this, chooser] { return anyOpenExisting(chooser); });
                              }});
        content.tiles.append({QStringLiteral("Create new Logic Pro project"), tileIcon(VeltoIcon::plus),
                              [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Create new Logic Pro project"), [this, chooser] { return logicCreateNew(chooser, true); });
                              }});
        return content;
    };
    auto *dialog = new SessionChooserDialog(build);
    co_await show(dialog, QStringLiteral("sessionChooserNone"));
}

// Opens either kind of file and closes the chooser without waiting for the DAW; what remains to be
// done runs on in separate tasks.
QCoro::Task<void> SessionChoosers::anyOpenExisting(QPointer<SessionChooserDialog> chooser)
{
    if (chooser)
        chooser->rebuild();
    const std::optional<QString> picked = co_await m_fileDialogs.pickFile(proToolsOpenExtensions());
    if (picked) {
        const QString path = *picked;
        const QStringList openArgs{path};
        co_await runOpen(openArgs);
        if (isLogicProject(path)) {
            m_state.sessionInfoProvider().setIsSettingSession(true);
            // The wait is a task of its own, so this flow ends, and with it its claim on the DAW,
            // while Logic Pro may still be loading. A time-out is then reported after the chooser
            // has closed.
            spawnGuarded(
                [](SessionChoosers *self, QString name) -> QCoro::Task<void> {
                    // The lambda is a temporary that is gone after the first suspension, and
                    // captures would go with it. Object and name are therefore parameters, which
                    // are kept in the coroutine's frame.
                    const bool found = co_await self->waitForLogicProject(name, QString(), true);
                    if (!found)
                        co_await self->reportTimeout(Daw::logicpro);
                }(this, logicProjectName(path)),
                QStringLiteral("Open existing session or project"));
        } else if (m_state.utilityStatesProvider().protoolsSet() && chooser) {
            // The set-up is started while the chooser still exists and holds it weakly, so the
            // close below leaves no dangling pointer.
            startSetSession(QPointer<QWidget>(chooser.data()));
        }
        if (chooser)
            chooser->close();
    }
    co_await focusVelto(m_runner);
}

// Reads both DAWs, then offers a tile for each session found besides opening and creating.
QCoro::Task<void> SessionChoosers::sessionDialogAll(QPointer<QWidget> context)
{
    const bool running = co_await proToolsRunning(m_state.utilityStatesProvider(), m_runner);
    Q_UNUSED(running);
    QString logicName;
    QString proToolsName;
    // Logic Pro is read first. If that fails, the Pro Tools request is skipped and both names stay
    // empty; if only the second read fails, the Logic Pro name is kept. The chooser opens either
    // way.
    try {
        QString readLogic = co_await getLogicSessionName(m_logic);
        logicName = readLogic;
        const Json facts = co_await m_sessionInfo.getSessionInfo();
        logDebug(QStringLiteral("ppt: ") + json::textOf(facts));
        // An answer with an "error" member is treated as no open session, and an empty name is not
        // stored, so the shared facts stay as they were.
        if (!json::member(facts, "error")) {
            proToolsName = json::stringOr(facts, "session_name");
            if (!proToolsName.isEmpty())
                storeSessionFacts(m_state.sessionInfoProvider(), facts);
        }
    } catch (const std::exception &e) {
        logDebug(errorText(e));
    }
    logDebug(QStringLiteral("proToolsSessionName ") + proToolsName);
    logDebug(QStringLiteral("logicSessionName ") + logicName);
    if (proToolsName.isEmpty() && !logicName.isEmpty()) {
        logDebug(QStringLiteral("Only Logic Pro has a session open: the chooser offers Pro Tools and Logic Pro"));
    }
    if (!context)
        co_return;
    // The two names are captured by value, so unlike in the other choosers the current-session
    // tiles keep showing what was read at opening, also after a rebuild.
    auto build = [this, proToolsName, logicName](SessionChooserDialog &dialog) {
        QPointer<SessionChooserDialog> chooser(&dialog);
        SessionChooserDialog::Content content;
        content.title = QStringLiteral("Select your session or project");
        if (!proToolsName.isEmpty())
            content.tiles.append({QStringLiteral("Current Pro Tools session: ") + proToolsName,
                                  tileIcon(VeltoIcon::check), [this, chooser] {
                                      startDawFlow(chooser, QStringLiteral("Current Pro Tools session"), [this, chooser] { return allProToolsTile(chooser); });
                                  }});
        if (!logicName.isEmpty())
            content.tiles.append({QStringLiteral("Current Logic Pro session: ") + logicName, tileIcon(VeltoIcon::check),
                                  [this, chooser] {
                                      startDawFlow(chooser, QStringLiteral("Current Logic Pro session"), [this, chooser] { return allLogicTile(chooser); });
                                  }});
        content.tiles.append({QStringLiteral("Open existing session or project"), tileIcon(VeltoIcon::folder),
                              [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Open existing session or project"), [this, chooser] { return simpleOpen(chooser); });
                              }});
        content.tiles.append({QStringLiteral("Create new Logic Pro project"), tileIcon(VeltoIcon::plus),
                              [this, chooser] {
                                  startDawFlow(chooser, QStringLiteral("Create new Logic Pro project"), [this, chooser] { return logicCreateNew(chooser, true); });
                              }});
        return content;
    };
    auto *dialog = new SessionChooserDialog(build);
    co_await show(dialog, QStringLiteral("sessionChooserAll"));
}

QCoro::Task<void> SessionChoosers::allProToolsTile(QPointer<SessionChooserDialog> chooser)
{
    try {
        const SessionSetup::Options options{.getOuts = false, .reportTimeout = true};
        co_await m_setup.setSession(QPointer<QWidget>(chooser.data()), options);
    } catch (const TimeoutError &e) {
        logDebug(errorText(e));
        // After a time-out the current DAW is not switched and the chooser stays open, so another
        // tile can be taken.
        co_return;
    }
    m_state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    if (chooser)
        chooser->close();
}

QCoro::Task<void> SessionChoosers::allLogicTile(QPointer<SessionChooserDialog> chooser)
{
    // An error here leaves the flow before the DAW is switched or the chooser closed, and ends in
    // spawnGuarded.
    const bool stored = co_await setLogicSessionName(m_state.sessionInfoProvider(), m_logic);
    Q_UNUSED(stored);
    m_state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    if (chooser)
        chooser->close();
}

// Opens the picked file and leaves it at that: unlike anyOpenExisting() it starts neither a set-up
// nor a wait for the project's name.
QCoro::Task<void> SessionChoosers::simpleOpen(QPointer<SessionChooserDialog> chooser)
{
    if (chooser)
        chooser->rebuild();
    const std::optional<QString> picked = co_await m_fileDialogs.pickFile(proToolsOpenExtensions());
    if (picked) {
        const QStringList openArgs{*picked};
        co_await runOpen(openArgs);
        // Nothing in this flow will finish setting a session, so a flag still on from earlier is
        // lowered.
        m_state.sessionInfoProvider().setIsSettingSession(false);
        if (chooser)
            chooser->close();
    }
    co_await focusVelto(m_runner);
}

} // namespace velto
