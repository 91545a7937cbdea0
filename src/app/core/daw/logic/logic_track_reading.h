#pragma once

// Reading the tracks of the open Logic Pro project: all tracks with their
// mixer input, output and channel label (from the local server's track rows
// and mixer strips), the tracks selected in the Tracks area and the
// project's sample rate (from AppleScript), and the late lookup of missing
// channel labels before a print.

#include "core/daw/logic/logic_process.h"
#include "core/models/track_model.h"
#include "core/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// Every Logic track has this colour; none is read from Logic.
inline constexpr quint32 kLogicTrackColor = 0xFF2196F3;
// The input or output of a Logic track whose mixer strip does not name one.
inline const QString kLogicIoNotFound = QStringLiteral("Not Found");

// The row names of a "/track_rows" reply: the text forms of the "name"
// entries of the object elements of "rows" ("null" when missing); none
// when the reply has no such list.
QStringList logicRowNames(const Json &rowsReply);

// The tracks of the rows, paired in order with the mixer strips of the same
// name (only strips with "hasSolo" true whose name is not three numbers),
// followed by the strips that have no row, which cannot be exported. Ids
// are the 1-based positions. `stripsReply` none: the mixer was unreadable.
TrackList logicTracksFromRows(const QStringList &rowNames, const std::optional<Json> &stripsReply);

// The selected tracks from the selection script's log: a line of names and
// a line of flags, each joined by the unit separator. Lists of different
// lengths are not paired (nothing is selected then).
TrackList selectedLogicTracksFromLog(const QString &log);

// The highest logged rate taken as a sample rate, in kHz.
inline constexpr double kLogicSampleRateLimitKhz = 1000.0;

// The sample rate in Hz from the logged pop-up value ("48 kHz", "44,1 kHz");
// 0 when it does not read or is not above 0 and at most
// kLogicSampleRateLimitKhz.
int logicSampleRateFromLog(const QString &log);

// All tracks of the open project; empty when Logic does not run or the
// rows cannot be read. A 200 reply that is not JSON fails.
// The rows and strips come from the local server at `localServer`, asked
// on `logic`'s runner.
QCoro::Task<TrackList> getAllLogicTracks(QString localServer, LogicProcess logic);

// The tracks selected in the Tracks area; empty when the script fails.
QCoro::Task<TrackList> getSelectedLogicTracks(LogicProcess logic);

// The project sample rate in Hz; 44100 when it cannot be read.
QCoro::Task<int> getLogicDefaultSampleRate(LogicProcess logic);

// The tracks with every missing channel label filled from the mixer strips
// (the strip of the same name nearest to the track's position). Fails with
// LogicPrepareException when the strips cannot be read and with
// LogicStripActionException ("find") naming the tracks without a strip.
QCoro::Task<TrackList> resolveChannelLabels(QString localServer, TrackList tracks, ProcessRunner &runner);

} // namespace velto
