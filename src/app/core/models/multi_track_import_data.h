#pragma once

// The work of one queued import: the target session, the prepared tracks
// and the strip-silence, routing and move-tracks switches.

#include "core/models/instrument.h"
#include "core/utils/json.h"

#include <QString>

namespace velto {

class MultiTrackImportData {
public:
    QString path;       // path of the target session
    QString fileName;   // session name
    QString name;       // session name
    bool stripSilence = false;
    bool routing = false;
    bool moveTracks = false;
    InstrumentList tracks;

    // Keys "path", "file_name", "name", "tracks", "strip_silence",
    // "routing", "move_tracks".
    Json toJson() const;
    // "tracks" is required; throws RecordFormatError when it is absent or
    // not a list, or on any value of the wrong type.
    static MultiTrackImportData fromJson(const Json &j);
    // A copy through the JSON form: every track gets a new key.
    MultiTrackImportData deepCopy() const { return fromJson(toJson()); }
};

} // namespace velto
