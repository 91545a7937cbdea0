#pragma once

#include <QString>

// Scripts that read the routing destinations of the open session: Pro
// Tools' "I/O Setup" window and Logic Pro's output-slot menu. Each logged
// list is its items joined with the item separator (kIoItemSeparator),
// preceded by a line with its item count, so names that hold commas stay
// whole and a list that arrives broken is noticed. They only build text.
namespace velto::scripts {

// Between the two lists of the export reading: kIoListMarker.
// Logic Pro: buses before it, outputs after it.
inline const QString kLogicOutsMarker = QStringLiteral("@@OUTS@@");

// Output tab: the titles of the table "Output Setup". With `withFallback`
// the window is opened through Pro Tools' command search when the menu
// item fails. `closeAfter` clicks "Ok".
QString ioSetupOutputsScript(bool withFallback, bool closeAfter);
// Bus tab: the titles of UI element 1 of each element of the rows of
// table 1; clicks "Ok" when done.
QString ioSetupBusesScript();
// Both tabs in one run, the outputs, the marker, then the buses.
QString ioSetupExportScript();

// Logic Pro: the bus titles of the output menu, the marker, the output
// titles (through the local server at `localServerUrl` for the clicks).
QString getIOLogicScript(const QString &localServerUrl);
// Logic Pro: Inspector shown, Quick Help hidden, Inspector sections folded.
QString removeObstaclesLogicProScript();

} // namespace velto::scripts
