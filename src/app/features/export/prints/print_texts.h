#pragma once

// The texts and small rules of the prints table, the print editor and the
// print settings: what a row's content column reads, how a new print is
// named, the Shift range of a list, the timecode input rule and the Logic
// Pro position rule.

#include "core/models/format_model.h"
#include "core/models/location_model.h"
#include "core/models/print_model.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace velto {

// The content column of a print row: "1 folder", "N folders", "1 track" or
// "N tracks", from the print's selected tracks.
QString printContentText(const PrintModel &print);
// "Interleaved" for stereo, "Mono" for mono.
QString channelText(Channel channel);
// "Solo" or "Mute".
QString modeText(bool solo);
// The type menu's text: "1 file (Interleaved)", "Individual files (Mono)", ...
QString printTypeText(const FormatModel &format);
// The editor's count: "Selected: 1 track" or "Selected: N tracks".
QString selectedTracksText(qsizetype count);
// The name of a new print when `printCount` prints exist: "Print " and
// printCount + 1.
QString newPrintName(qsizetype printCount);

// A Shift-click in a list: the positions from the first selected item to
// the tapped one, both included, lower first. None when nothing is
// selected (the click then changes nothing) or the tapped position is
// outside the list.
std::optional<std::pair<qsizetype, qsizetype>> shiftRange(const QList<bool> &selected, qsizetype tapped);

// The timecode fields' input rule: the new text of an edit as four
// two-digit groups "00:00:00:00" (see the print editor). The caret goes to
// the end of the result.
QString formatTimecodeEdit(const QString &newText);

// A Logic Pro position typed as bar.beat.division.tick: one to four groups
// of digits, the first above 0, the others at least 1, padded with ".1"
// groups to four. None when the text is not such a position.
std::optional<QString> normalizeLogicPosition(const QString &text);

// The output folder box of the print settings: "No output folder selected"
// (muted), "Bounced Files", or the custom folder without
// "/Volumes/Macintosh HD", cut to its last 48 characters.
struct LocationBoxText {
    QString text;
    bool muted = false;
};
LocationBoxText locationBoxText(const std::optional<LocationModel> &location);

// The location a folder chosen in the folder picker stands for. On Pro
// Tools, the session folder's "Bounced Files" is the session folder
// location; anything else is a custom folder.
LocationModel locationForChosenFolder(const QString &chosen, bool proTools, const QString &sessionPath);

// The Zarido button's text: "Open library" without a project, else the
// project's name cut to its last 32 characters.
QString zaridoButtonText(const std::optional<QString> &projectId, const std::optional<QString> &projectName);

} // namespace velto
