#pragma once

// Importing one batch of audio files into the open Pro Tools session as new
// tracks: optionally into a destination routing folder, coloured through the
// Color Palette window, each new track found by its file and given a name no
// other track has, its clips renamed when asked.

#include "core/models/import_audio_request.h"
#include "core/models/track_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class PTSLApi;
class ProcessRunner;

// The reply together with, for each "renamed" entry, the position in the
// request's track list of the file it stands for, and the names the new
// tracks (audio or not) have at the end, renames included.
struct ImportAudioOutcome {
    ImportAudioResponse response;
    QList<qsizetype> requestIndices;
    QStringList newTracks;
};

// How the new tracks of an import get their colour.
enum class NewTrackColouring {
    // The Color Palette is opened, clicked and closed for them.
    openPalette,
    // The caller has opened the palette and closes it: only the click.
    paletteKeptOpen,
    // Not here: the caller colours `newTracks` later.
    byCaller,
};

// A failure of the first registration reaches the caller; every later
// failure becomes a reply with "success" false, the error text and the
// entries renamed so far. The session's tracks are read once, after the
// import: the selected ones are the new tracks, and the unique names are
// worked out from every name.
QCoro::Task<ImportAudioOutcome> importAudioAdvancedDetailed(PTSLApi &ptsl, ImportAudioRequest request,
                                                            ProcessRunner &runner,
                                                            NewTrackColouring colouring = NewTrackColouring::openPalette);
QCoro::Task<ImportAudioResponse> importAudioAdvanced(PTSLApi &ptsl, ImportAudioRequest request, ProcessRunner &runner);

// The new track of a file: among `candidates` (the new audio tracks), the
// first named exactly like the file's base name or with a ".N" added, else
// the first that ends with it (optionally with ".N"), else the first that
// contains it. A found track is taken out of the candidates. For
// convertAudio, '"', '?' and '/' of the base name read as '_', as Pro Tools
// names converted files.
std::optional<TrackModel> findAndRemoveMatchingTrack(TrackList &candidates, const QString &baseName,
                                                     AudioOperation operation);

// "Kick.wav" -> "Kick"; a name without "." stays as it is.
QString fileBaseName(const QString &fileName);

// Colours the selected tracks: "None" clicks the palette's None button,
// "row_column" the palette cell; any other text does nothing. Failures are
// logged and the palette is closed (unless the caller keeps it open). The
// clicks go through the local server at `localServer`.
QCoro::Task<void> applyColorToSelectedTracks(QString localServer, QString color, ProcessRunner &runner, bool paletteKeptOpen = false);
// True for the colour texts applyColorToSelectedTracks acts on.
bool colorsWithPalette(const QString &color);

} // namespace velto
