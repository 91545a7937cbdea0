#pragma once

#include "core/models/velto_session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;
struct ScriptResult;

// The windows a freshly opened session brings up and that block scripting
// (session notes, missing files, missing plug-ins, Logic Pro's alert
// collector), with the script that dismisses each, and the two probes the
// opening loop uses (run on the runner they are given).

class WindowsToClose {
public:
    struct Entry {
        QString name;   // the window's title
        QString script; // System Events script that dismisses it
    };

    WindowsToClose();

    // The entries of the DAW, in table order.
    const QList<Entry> &entries(Daw daw) const;
    QStringList blockingNames(Daw daw) const;

    // The titles of Pro Tools' windows, or the description of Logic Pro's
    // first dialog window (one empty item when it has none); the empty list
    // when the probe fails.
    QCoro::Task<QStringList> getOpenedWindows(Daw daw, ProcessRunner &runner) const;
    // The probe's script, and what its answer says (for callers that run
    // the script themselves).
    static QString openedWindowsScript(Daw daw);
    static QStringList openedWindows(Daw daw, const ScriptResult &answer);
    // True when Pro Tools shows its Edit window ("Edit: " in a title).
    QCoro::Task<bool> checkProToolsReady(ProcessRunner &runner) const;

    static QString proToolsWindowsScript();
    static QString logicDialogScript();
    static QString proToolsReadyScript();

private:
    QList<Entry> m_proTools;
    QList<Entry> m_logic;
};

} // namespace velto
