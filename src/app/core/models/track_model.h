#pragma once

// One track of the open DAW session as the export side sees it (read from
// Pro Tools through PTSL or from Logic Pro through the local server) and as
// prints hold it.

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

// Kind of a DAW track; each value carries the numeric code the DAWs use.
enum class TrackType { routingFolder, aux, audio };

int trackTypeCode(TrackType type);                 // 15, 3, 2
TrackType trackTypeFromInt(int code);              // unknown codes give audio
QString trackTypeName(TrackType type);             // "routingFolder"
QString trackTypeText(TrackType type);             // "TrackType.routingFolder"
// PTSL names: "TT_RoutingFolder", "TT_Aux"; every other text is audio.
TrackType trackTypeFromPtslName(const QString &name);
// The JSON form: value names and PTSL names; every other text is audio.
TrackType trackTypeFromName(const QString &name);

// The text read as a 32-bit hexadecimal number when it is 1 to 8 plain
// hexadecimal digits (no sign, blank or "0x"); none otherwise.
std::optional<quint32> plainHexNumber(const QString &digits);
// A track colour as the DAWs write it, "#" and hexadecimal digits: the
// number after the first character, taken as it is (six digits give an
// alpha of 0); `fallback` when that part is not plain hexadecimal.
quint32 dawColorFromText(const QString &text, quint32 fallback);

class TrackModel {
public:
    // Named construction values: TrackModel({.name = "Kick", .type = ...}).
    struct Init {
        std::optional<QString> id{}; // none: a new UUID v4 text
        QString name{};
        TrackType type = TrackType::audio;
        QString category{};
        QString input{};
        QString output{};
        quint32 color = 0xFF000000;
        bool selected = false;
        bool isExportable = true;
        QString channelLabel{};
        QString parent{};
    };

    TrackModel();
    explicit TrackModel(Init init);

    QString id;           // DAW track id, Logic number text, or a generated UUID
    QString name;
    TrackType type = TrackType::audio;
    QString category;
    QString input;        // as the DAW names it; empty when not read
    QString parent;       // routing folder holding the track (Pro Tools); not in JSON
    QString output;       // as the DAW names it; empty when not read
    quint32 color = 0xFF000000; // ARGB
    bool selected = false;
    bool exportable = true;
    QString channelLabel; // Logic Pro channel strip label

    // Keys "id", "name", "type", "category", "input", "output", "color",
    // "selected", "exportable", "channelLabel"; the colour as lower-case
    // hexadecimal text without prefix ("66151515").
    Json toJson() const;
    // Throws RecordFormatError on a value of the wrong type; an unparsable
    // colour reads as opaque black.
    static TrackModel fromJson(const Json &j);

    // Same values with an empty parent.
    TrackModel copyWith() const;

    bool operator==(const TrackModel &) const = default;
};

using TrackList = QList<TrackModel>;

// The session tracks whose id is not the id of any print track, in session order.
TrackList sessionTracksMissingFromPrint(const TrackList &printTracks,
                                        const TrackList &sessionTracks);

// Deep copies through the JSON form.
TrackList tracksFromJson(const Json &list);
Json tracksToJson(const TrackList &tracks);

// A new UUID version 4 text without braces.
QString newUuid();

} // namespace velto
