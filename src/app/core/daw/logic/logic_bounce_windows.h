#pragma once

// Driving Logic Pro's windows during a print: the Bounce window and its
// save panel, the wait for the bounce to end, the Click strip, the mixer's
// Deselect All, the selection in the Tracks area and the export dialog of
// selected tracks. Script failures are not read: a failed script does not
// stop the print (a bounce that was not written shows as a missing file).

#include "core/daw/logic/logic_process.h"
#include "core/daw/pro_tools/bounce_completion.h"
#include "core/models/export_data_model.h"
#include "core/models/print_model.h"
#include "core/utils/stop_token.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {


// The longest a Logic bounce is waited for, as a Pro Tools real-time bounce.
inline constexpr int kLogicBounceLimitMs = kOnlineBounceLimitMs;

// Opens the Bounce window with the range (see openBounceWithRange) and sets
// its destination, mode, second-cycle pass, audio tail and normalize; the
// range goes through the local server at `localServer`.
QCoro::Task<void> openBouncePcm(ExportDataModel perFormat, QString localServer, LogicProcess logic);
// File type, bit depth, sample rate, channel format and add-to-project;
// for mp3 only the MP3 settings.
QCoro::Task<void> setPcmParams(ExportDataModel perFormat, Channel channel, LogicProcess logic);
QCoro::Task<void> setMp3Parameters(MP3Quality quality, LogicProcess logic);
// Names the file, chooses the folder and starts the bounce.
QCoro::Task<void> startBounce(QString fileName, QString folder, LogicProcess logic);

// One look at Logic's windows may take this long before it counts as failed.
inline constexpr int kBounceProbeLimitMs = 30'000;
// This many failed looks in a row end the wait: Logic cannot be asked.
inline constexpr int kBounceProbeFailuresInARow = 10;

enum class LogicBounceEnd {
    done,       // a look found the bounce over
    cancelled,  // a stop was requested
    timeLimit,  // `limitMs` went by (the looks' own time counted)
    unanswered, // kBounceProbeFailuresInARow looks failed in a row
};
struct LogicBounceWait {
    LogicBounceEnd end = LogicBounceEnd::done;
    QString lastFailure; // what the last failed look said
};
// Waits 2 s, then looks every 0.3 s whether the bounce still runs; ends
// when a look answers that it is over, when a stop is requested, when looks
// keep failing, or once `limitMs` (scaled like every limit) has gone by.
QCoro::Task<LogicBounceWait> checkIfBounceIsDone(StopToken stop, LogicProcess logic,
                                                 int limitMs = kLogicBounceLimitMs);
// After a stop: the same looks, at once and without a stop, until the
// bounce Logic still runs is over (or looks keep failing, or `limitMs`, scaled
// like every limit, went by). Nothing a bounce holds in the mixer is
// released before.
QCoro::Task<LogicBounceWait> waitForStoppedBounce(LogicProcess logic, int limitMs = kLogicBounceLimitMs);

QCoro::Task<void> setClickStripMuted(bool muted, LogicProcess logic);
QCoro::Task<void> deselectAll(LogicProcess logic);
// Selects exactly the named tracks in the Tracks area.
QCoro::Task<void> selectTracks(QStringList names, LogicProcess logic);

// Open the export dialog; the script is started and not waited for.
void openExportMulti(LogicProcess logic);
void openExportSingle(LogicProcess logic);

// The warning a without-master print carries when MP3 was asked: that
// export can only write WAVE.
QString withoutMasterMp3Warning();

// Fills the export dialog from the export data and the print and starts
// the export: waits 400 ms, starts the script without waiting for it and
// logs its text.
QCoro::Task<void> setAndStartBounceWithoutMaster(ExportDataModel exportData, PrintModel print, LogicProcess logic);

} // namespace velto
