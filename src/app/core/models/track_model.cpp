/*
 * Converts tracks between their in-memory, JSON and DAW forms. Type names, type codes and colours
 * each have their own converters, and fromJson combines these with the field readers to fill an
 * Init, which the constructor turns into a track. Unknown types and unreadable colours fall back
 * to defaults, while a wrongly typed field throws. The id identifies a track across lists, so
 * copies keep it and only a track built without one gets a new one.
 */
#include "core/models/track_model.h"

#include "core/models/record_json.h"

#include <QSet>
#include <QUuid>

#include <cctype>

namespace velto {

int trackTypeCode(TrackType type)
{
    switch (type) {
    case TrackType::routingFolder:
        return 15;
    case TrackType::aux:
        return 3;
    case TrackType::audio:
        return 2;
    }
    return 2;
}

TrackType trackTypeFromInt(int code)
{
    // Searches by way of trackTypeCode, so the numbers are written in one place: 3 gives aux, 7
    // matches nothing and gives audio. A new type must be added to this list too, or its code
    // reads as audio.
    for (TrackType t : {TrackType::routingFolder, TrackType::aux, TrackType::audio})
        if (trackTypeCode(t) == code)
            return t;
    return TrackType::audio;
}

QString trackTypeName(TrackType type)
{
    switch (type) {
    case TrackType::routingFolder:
        return QStringLiteral("routingFolder");
    case TrackType::aux:
        return QStringLiteral("aux");
    case TrackType::audio:
        return QStringLiteral("audio");
    }
    return QStringLiteral("audio");
}

QString trackTypeText(TrackType type) { return QStringLiteral("TrackType.") + trackTypeName(type); }

TrackType trackTypeFromPtslName(const QString &name)
{
    if (name == QLatin1String("TT_RoutingFolder"))
        return TrackType::routingFolder;
    if (name == QLatin1String("TT_Aux"))
        return TrackType::aux;
    return TrackType::audio;
}

TrackType trackTypeFromName(const QString &name)
{
    if (name == QLatin1String("routingFolder"))
        return TrackType::routingFolder;
    if (name == QLatin1String("aux"))
        return TrackType::aux;
    // "audio" has no test of its own: it falls through to the PTSL names and from there to the
    // audio default.
    return trackTypeFromPtslName(name);
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Goes through the other constructor so that a default track also gets an id. Two default tracks
// therefore differ under ==.
TrackModel::TrackModel() : TrackModel(Init{}) {}

// Only an absent id is replaced by a new UUID; an empty text that was given is kept as the id.
TrackModel::TrackModel(Init init)
    : id(init.id ? std::move(*init.id) : newUuid()),
      name(std::move(init.name)),
      type(init.type),
      category(std::move(init.category)),
      input(std::move(init.input)),
      parent(std::move(init.parent)),
      output(std::move(init.output)),
      color(init.color),
      selected(init.selected),
      exportable(init.isExportable),
      channelLabel(std::move(init.channelLabel))
{
}

Json TrackModel::toJson() const
{
    // Tracks are the bulk of a queued copy: build the map in place.
    Json j = Json::object();
    auto &o = j.get_ref<Json::object_t &>();
    // Matches the ten entries below. emplace_back appends without looking for an equal key, so a
    // key must not be added twice.
    o.reserve(10);
    o.emplace_back("id", id.toStdString());
    o.emplace_back("name", name.toStdString());
    o.emplace_back("type", trackTypeName(type).toStdString());
    o.emplace_back("category", category.toStdString());
    o.emplace_back("input", input.toStdString());
    o.emplace_back("output", output.toStdString());
    // Leading zeros are not written: 0x00151515 becomes "151515", which readHexColor turns back
    // into the same number.
    o.emplace_back("color", QString::number(color, 16).toStdString());
    o.emplace_back("selected", selected);
    o.emplace_back("exportable", exportable);
    o.emplace_back("channelLabel", channelLabel.toStdString());
    return j;
}

namespace {

// The colour's text form read as hexadecimal; a number is read through its
// decimal text. Anything that does not parse as 32 bits is opaque black.
quint32 readHexColor(const Json &obj)
{
    constexpr quint32 fallback = 0xFF000000;
    const Json *v = field::find(obj, "color");
    if (!v)
        return fallback;
    // The digits of a JSON number are taken as hexadecimal too, so the number 151515 gives
    // 0x151515, not its decimal value.
    return plainHexNumber(json::textOf(*v)).value_or(fallback);
}

} // namespace

std::optional<quint32> plainHexNumber(const QString &digits)
{
    // Eight hexadecimal digits fill exactly 32 bits, so longer text is refused before it could
    // overflow.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    for (QChar c : digits)
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
            return std::nullopt;
    bool ok = false;
    const uint parsed = digits.toUInt(&ok, 16);
    return ok ? std::optional<quint32>(parsed) : std::nullopt;
}

quint32 dawColorFromText(const QString &text, quint32 fallback)
{
    // The first character is skipped without being checked. "#151515" gives 0x00151515, and "#"
    // alone or empty text gives the fallback.
    return text.size() > 1 ? plainHexNumber(text.mid(1)).value_or(fallback) : fallback;
}

TrackModel TrackModel::fromJson(const Json &j)
{
    field::object(j, "TrackModel");
    Init init;
    // Without an id in the JSON the constructor makes a new one, so reading the same map twice
    // gives tracks with different ids.
    init.id = field::optionalText(j, "id");
    init.name = field::text(j, "name");
    auto type = field::optionalText(j, "type");
    init.type = type ? trackTypeFromName(*type) : TrackType::audio;
    init.category = field::text(j, "category");
    init.input = field::text(j, "input");
    init.output = field::text(j, "output");
    init.color = readHexColor(j);
    init.selected = field::flag(j, "selected", false);
    // Read without field::flag, so the rules are stricter: an explicit null or any other
    // non-boolean throws, whereas a null "selected" reads as false. An absent key keeps the
    // default of true.
    if (j.contains("exportable")) {
        const Json &e = j["exportable"];
        if (!e.is_boolean())
            field::typeError("exportable", "a flag");
        init.isExportable = e.get<bool>();
    }
    init.channelLabel = field::text(j, "channelLabel");
    return TrackModel(std::move(init));
}

TrackModel TrackModel::copyWith() const
{
    TrackModel copy = *this;
    // The id stays the same, so the copy still counts as the same track in
    // sessionTracksMissingFromPrint.
    copy.parent.clear();
    return copy;
}

TrackList sessionTracksMissingFromPrint(const TrackList &printTracks,
                                        const TrackList &sessionTracks)
{
    // A set of ids avoids searching the print's list once for each session track. Names and other
    // fields play no part, so a renamed track with a known id is not reported.
    QSet<QString> ids;
    ids.reserve(printTracks.size());
    for (const auto &t : printTracks)
        ids.insert(t.id);
    TrackList out;
    for (const auto &t : sessionTracks)
        if (!ids.contains(t.id))
            out.push_back(t);
    return out;
}

TrackList tracksFromJson(const Json &list)
{
    TrackList out;
    const Json &items = field::listValue(list, "tracks");
    out.reserve(qsizetype(items.size()));
    // The parent is not in the JSON, so tracks that come through here have an empty one.
    for (const auto &e : items)
        out.push_back(TrackModel::fromJson(e));
    return out;
}

Json tracksToJson(const TrackList &tracks)
{
    Json out = Json::array();
    for (const auto &t : tracks)
        out.push_back(t.toJson());
    return out;
}

} // namespace velto
