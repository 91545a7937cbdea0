#pragma once

#include <QChar>
#include <QString>

// Scripts that read the input and output selectors of the track strips in
// Pro Tools' Edit window, and the one that clicks away dialogs blocking
// that read. They only build text; callers run it with `osascript -e`.
namespace velto::scripts {

// Between the lists a script logs.
inline const QString kIoListMarker = QStringLiteral("@@@Velto@@@");
// Between the items of one logged list: the unit separator, which no track
// or bus name can hold (names may hold commas and blanks).
inline constexpr QChar kIoItemSeparator = QChar(0x1F);

inline const QString kRoutingFolderSuffix = QStringLiteral(" - Routing Folder Track ");
inline const QString kAudioTrackSuffix = QStringLiteral(" - Audio Track ");
inline const QString kAuxTrackSuffix = QStringLiteral(" - Aux Track ");

// The AppleScript handler `veltoJoin(theItems)`: the items as one text
// joined by the item separator; an item that cannot be read as text stays
// empty, so lists keep lining up by index. Scripts that log a list put it
// before their body.
QString listJoinHandler();

// Logs the titles of the routing-folder strips, the marker, and the value of
// each folder's input selector.
QString folderInputsScript();

// Logs three lists separated by the marker: the titles of the routing-folder,
// audio and aux strips, the titles of their input selectors and the values
// of their output selectors. Each list is one query over all the strips.
QString ioScrapeScript();

// Up to 5 passes over Pro Tools' windows clicking "OK" on sheets and
// dialogs; logs "@@@DISMISS@@@" and whether one was clicked, then
// "@@@PRESENT@@@" and whether one was seen (true or false).
QString dismissBlockingDialogsScript();

} // namespace velto::scripts
