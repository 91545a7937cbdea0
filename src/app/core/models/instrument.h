#pragma once

// One audio file dropped on the import screen (or picked in the open
// dialog) on its way to becoming a track of the DAW session.

#include "core/models/audio_file.h"
#include "core/models/route_output.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

class Instrument {
public:
    // The six values a track is created with.
    struct Init {
        quint32 color = 0xFF000000;
        std::optional<AudioFile> file{};
        Json info = Json::object();
        QString name;
        QString oldName{};
        QString type{};
    };

    // Every creation (a read from JSON included) gets a new key; a C++ copy
    // keeps the key of its source, since it stands for the same track.
    explicit Instrument(Init init);

    quint64 key() const { return m_key; }

    QString oldName;                        // the name as dropped
    QString name;                           // the current track name
    quint32 color = 0xFF000000;             // ARGB
    std::optional<RouteOutput> outputRoute; // routing destination
    Json info = Json::object();             // classifier findings ("is_silence": "True")
    Json v2m = Json::object();              // stereo-to-mono record; "type" = conversion kind
    QString type;                           // category id in lower case, "others" or "pending"
    bool routeSet = false;
    bool hasV2m = false;
    std::optional<QString> instrumentType;
    std::optional<AudioFile> file;
    std::optional<QString> originalFilePath;  // before stereo-to-mono conversion
    bool processed = false;                   // classification finished
    QList<double> samples;                    // waveform
    bool sent = false;

    // The full form with the 15 keys "oldName", "name", "color",
    // "outputRoute", "info", "v2m", "type", "routeSet", "hasV2m",
    // "instrumentType", "processed", "samples", "sent", "originalFilePath",
    // "file". In-memory only, for deep copies and queued sessions. The row
    // selection and the name being edited are the track list's
    // (InstrumentNotifier), not the track's.
    Json toJson() const;
    // Throws RecordFormatError on a value of the wrong type.
    static Instrument fromJson(const Json &j);
    // A deep copy through the JSON form: same values, new key.
    Instrument deepCopy() const { return fromJson(toJson()); }

    // The short form for the backend and analytics: "oldName", "name",
    // "instrumentType", "color", "info", "type".
    Json toSupa() const;

    // "none", "Fake Stereo", "Hard Panned L" or "Hard Panned R".
    QString getV2m() const;

private:
    quint64 m_key;
};

using InstrumentList = QList<Instrument>;

Json instrumentsToJson(const InstrumentList &tracks);
InstrumentList instrumentsFromJson(const Json &list);

} // namespace velto
