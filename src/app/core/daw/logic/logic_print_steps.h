#pragma once

// The steps of a Logic Pro print that the local server performs: preparing
// Logic, opening the Bounce window with its range, and pressing the solo
// and mute buttons of mixer strips; and the file-name suffix of a format.

#include "core/models/track_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// "<rate part>@<bit depth>": 44100/24 -> "44-1k@24", 48000/16 -> "48k@16".
QString generateFormatSuffix(int sampleRate, int bitDepth);

// POST "/prepare_print"; fails with LogicPrepareException.
// Each step talks to the local server at `localServer`, its base address.
QCoro::Task<void> preparePrint(QString localServer, ProcessRunner &runner);

// POST "/open_bounce_dialog", then, when the time range is on and both ends
// are given, POST "/set_bounce_range". Fails with LogicPrepareException.
QCoro::Task<void> openBounceWithRange(QString localServer, bool timeRangeOn, QString start, QString end,
                                      ProcessRunner &runner);

// POST "/set_strip_buttons" for the targets (none: every strip). Fails with
// LogicStripActionException naming `action` and the strips the server
// reports as failed.
QCoro::Task<void> setStripButtons(QString localServer, QString action, QString button, bool engaged,
                                  std::optional<TrackList> targets, ProcessRunner &runner);

// Solo or mute the tracks ("solo"/"un-solo", "mute"/"un-mute").
QCoro::Task<void> setTracksToSolo(QString localServer, TrackList tracks, ProcessRunner &runner, bool engaged = true);
QCoro::Task<void> setTracksToMute(QString localServer, TrackList tracks, ProcessRunner &runner, bool engaged = true);
// Clears every solo of the mixer.
QCoro::Task<void> unSoloTracks(QString localServer, ProcessRunner &runner);

} // namespace velto
