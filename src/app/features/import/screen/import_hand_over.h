#pragma once

// The end of the work on the import screen: the live workspace captured
// into the import queue, and the actions of the bottom bar ("Clear", "Add
// to queue", "Import" / "Set routing outputs", "Next").

#include "core/models/daw.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class StateContainer;

// The session choosers the bottom bar opens, by the detected DAW.
enum class SessionChooser { proTools, logicPro, none, all };

// What the hand-over asks of other modules; the composition provides it.
class ImportHandOverSteps {
public:
    virtual ~ImportHandOverSteps() = default;

    // Empties the workspace (tracks, undo journal, files, session facts,
    // import flags) and returns to the first page.
    virtual QCoro::Task<void> clearSession(QPointer<QWidget> context) = 0;
    // Restarts the Import module on a fresh screen.
    virtual void openImportSession(bool needImportDialog) = 0;
    // Detects the running DAW into UtilityStates.daw.
    virtual QCoro::Task<void> refreshRunningDaw() = 0;
    // Reads the DAW's outputs and buses into the routing holder.
    virtual QCoro::Task<void> getOutputs(QPointer<QWidget> context) = 0;
    // Reads the open Logic Pro project's path into the session facts; a
    // failure is only logged.
    virtual QCoro::Task<void> readLogicProjectPath() = 0;
    // The marketing event for the signed-in user; nothing without one.
    // Never fails.
    virtual QCoro::Task<void> sendMarketingEvent(QString eventName) = 0;
    // Pushes the routing page over the Import module's pages.
    virtual void openRoutingPage(QPointer<QWidget> context) = 0;
    // Pushes the import queue page (which starts its run) and completes when
    // it is closed.
    virtual QCoro::Task<void> openImportQueue(QPointer<QWidget> context) = 0;
    // Opens a session chooser and completes when it closes.
    virtual QCoro::Task<void> openSessionChooser(QPointer<QWidget> context, SessionChooser chooser) = 0;
};

// True for the session names that mean that no session is open: the empty
// text and the closed-session markers.
bool isNoSessionName(const QString &name);

// Captures the live workspace into the import queue: deep copies of the
// tracks and destinations, the three switches, the DAW, the session name and
// path (for Logic Pro after reading the project's path). An entry of the
// same session is replaced. Fails, queuing nothing, when no session is
// open.
QCoro::Task<void> captureImportSession(StateContainer &state, ImportHandOverSteps &steps);

// The bottom bar's actions for the import screen of `context`.
class ImportHandOver {
public:
    ImportHandOver(StateContainer &state, ImportHandOverSteps &steps) : m_state(state), m_steps(steps) {}

    QCoro::Task<void> clear(QPointer<QWidget> context);
    // "Import" and "Set routing outputs". Refused, with the reason, while
    // DAW work runs (an import under way shows its queue page again).
    QCoro::Task<void> handleImportOrRoutingAction(QPointer<QWidget> context);
    QCoro::Task<void> addToQueue(QPointer<QWidget> context);
    void next(QPointer<QWidget> context);

    ImportHandOverSteps &steps() { return m_steps; }

private:
    StateContainer &m_state;
    ImportHandOverSteps &m_steps;
};

} // namespace velto
