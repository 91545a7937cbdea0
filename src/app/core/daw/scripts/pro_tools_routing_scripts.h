#pragma once

#include <QString>

// Scripts of the Pro Tools routing: they find a track and its output
// selector in the Edit window and pick a route in the output search window.
// Every name is placed into the source through the escaping helper. They
// only build text; callers run it with `osascript -e`.
namespace velto::scripts {

// Clicks "Cancel" on an open Scroll To Track dialog.
QString dismissScrollToTrackDialogScript();
// Switches View > "Track Number" off.
QString disableIndexViewScript();
// Track > "Scroll to Track...", then types the name into its dialog.
QString goToTrackScript(const QString &trackName);
// Logs "x, y" of the track's output selector in the Edit window.
QString routingButtonPositionScript(const QString &trackName);
// View > "Edit Window Views" > "I/O".
QString setIOViewScript();
// In the output search window, clicks (through the local server at
// `localServerUrl`) the first entry whose title holds the text followed by
// " (" and presses Return.
QString buildPerformRouteSelectionScript(const QString &routeText, const QString &localServerUrl);
// Logs the value of the track's output selector.
QString buildCheckRoutingSuccessScript(const QString &trackName);

} // namespace velto::scripts
