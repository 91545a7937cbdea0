#pragma once

#include "core/models/route_output.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

// Small operations that drive Pro Tools (and the program itself) through
// System Events, and the strip-silence steps after an import. A script that
// fails inside AppleScript is not reported: each operation returns normally.
namespace velto {

class LocalServerApi;
class PTSLApi;
class ProcessRunner;

// Brings the program itself to the front (twice, bounded to 30 s).
QCoro::Task<void> focusVelto(ProcessRunner &runner);

// Strip Silence settings as whole numbers: threshold, duration, clip start
// and end pad.
struct StripSilenceSettings {
    int threshold = 0;
    int duration = 0;
    int clipStart = 0;
    int clipEnd = 0;
};

// Opens the Strip Silence window, has the local server fill it in
// ("/set_strip", once more after 10 s when it fails; a second failure skips
// stripping) and strips each imported track that the session holds, in
// session order. A track that cannot be selected is skipped, so the strip
// never acts on what was selected before. Gives what was skipped and why
// ("Strip silence skipped: ..."; empty when every track was stripped).
// Fails when the session's tracks cannot be read.
QCoro::Task<QString> stripSilence(QStringList importTrackNames, PTSLApi &repository, LocalServerApi &localServer,
                               StripSilenceSettings settings, ProcessRunner &runner);
// Strips each track selected in Pro Tools with the values the Strip Silence
// window already holds. Fails when the selection cannot be read.
QCoro::Task<void> externalStripSilence(PTSLApi &repository, ProcessRunner &runner);

// Closes the Strip Silence window when it is open.
QCoro::Task<void> closeStripSilence(ProcessRunner &runner);
// Fits every track to the Edit window (Option+A, then
// Control+Option+Command+Down).
QCoro::Task<void> tracksToWindow(ProcessRunner &runner);
// The Edit window's track height: the smallest, then `steps` steps up.
QCoro::Task<void> setTrackHeight(int steps, ProcessRunner &runner);
// Opens Pro Tools' new-session dialog.
QCoro::Task<void> newSession(ProcessRunner &runner);
// Closes the open session, saving it, and opens the new-session dialog.
QCoro::Task<void> closeSession(ProcessRunner &runner);

// Among the routes before the first whose display name equals `text`, the
// number whose display name starts with it; without an exact match, all
// routes that start with it.
int getNumberOfRoutesThatContainString(const RouteOutputList &routes, const QString &text);

namespace scripts {
QString stripSilenceOpenScript();
QString stripSilenceStripScript();
// Closes the Strip Silence window when it is open.
QString closeStripSilenceScript();
// Option+A, then Control+Option+Command+Down: fit the tracks to the window.
QString tracksToWindowScript();
// File > "New..." (Pro Tools is not activated first).
QString newSessionScript();
// File > "Close Session", "Save" on the save prompt, then File > "New...".
QString closeSessionScript();
QString activateApplicationScript(const QString &applicationName);
} // namespace scripts

} // namespace velto
