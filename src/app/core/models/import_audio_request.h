#pragma once

// One Pro Tools import call of the DAW engine: the request with its files,
// and the reply with the names the tracks got.

#include "core/models/import_options.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

struct TrackImportData {
    QString path;     // the file's path
    QString fileName; // the file's name as dropped
    QString name;     // the desired track name

    // Keys "path", "file_name", "name".
    Json toJson() const;
    bool operator==(const TrackImportData &) const = default;
};

struct ImportAudioRequest {
    QList<TrackImportData> trackPaths;
    std::optional<QString> outputRoute; // routing folder track to select first; none: not moved
    bool keepFilename = false;          // the tracks keep their file names
    bool selectTrack = false;           // select outputRoute before importing
    RenameOption renameOption = RenameOption::noRename;
    AudioOperation audioOperation = AudioOperation::addAudio;
    QString color = QStringLiteral("None"); // "None" or a palette cell "row_column"
    // The local server's base address, which clicks the colour into the
    // palette; not part of the JSON form.
    QString localServer;

    // Keys "track_paths", "output_route", "keep_filename", "select_track",
    // "rename_option" (the option's digit text), "audio_operation" (the
    // value name), "color".
    Json toJson() const;
};

struct RenamedTrack {
    QString oldName; // the name asked for ("old")
    QString newName; // the name the track got ("new")

    // Keys "old", "new".
    Json toJson() const;
    bool operator==(const RenamedTrack &) const = default;
};

struct ImportAudioResponse {
    QList<RenamedTrack> renamed;
    bool success = false;
    std::optional<QString> error;

    // Keys "renamed", "success", "error".
    Json toJson() const;
};

} // namespace velto
