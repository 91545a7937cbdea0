#pragma once

// Reading the input and output assignments of Pro Tools tracks from the
// Edit window, and opening or closing every routing folder so that the
// tracks inside folded folders can be seen.

#include "core/models/track_model.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class Notifications;
class PTSLApi;
class ProcessRunner;

// Routing-folder name -> the folder's input, in the order the Edit window
// lists the folders.
using FolderInputs = QList<QPair<QString, QString>>;

QCoro::Task<void> openAllProtoolsRoutingFolders(PTSLApi &repository);
QCoro::Task<void> closeAllProtoolsRoutingFolders(PTSLApi &repository);

// The input of every routing folder, leaving out folders that share their
// input with another folder. Fails when the script's answer has no list
// marker (no Edit window, script error).
QCoro::Task<FolderInputs> getProtoolsFolderInputs(ProcessRunner &runner);

// Opens every routing folder, reads the strips' inputs and outputs and sets
// them on the tracks whose name matches a strip. Never fails for script
// trouble: without a readable answer the tracks come back unchanged (and
// the user is told on `notifications` when a Pro Tools dialog was in the
// way).
QCoro::Task<TrackList> getProtoolsFolderInputsAndOutputsList(TrackList tracks, PTSLApi &repository,
                                                              Notifications &notifications, ProcessRunner &runner);

// Parsing of the scripts' error-stream answers (exposed for tests).
// Throws VeltoError without the marker. Lists whose item counts differ are
// not paired: the answer then reads as no folders at all.
FolderInputs parseFolderInputs(const QString &answer);
struct IoScrape {
    QStringList titles;
    QStringList inputs;
    QStringList outputs;
};
// None when the answer has fewer than three lists.
std::optional<IoScrape> parseIoScrape(const QString &answer);
// Sets input and output on each track named like a strip; a scrape whose
// lists do not line up is left unused.
void applyIoScrape(TrackList &tracks, const IoScrape &scrape);

} // namespace velto
