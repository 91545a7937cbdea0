/*
 * Turns dropped audio tracks into JSON and back, and gives a newly created track a process-wide
 * key. Writing and reading mirror each other: toJson writes a field under the name by which
 * fromJson reads it, and the list functions apply the two track by track. The key stays out of the
 * JSON, so a track read back goes through the constructor and draws a new one.
 */
#include "core/models/instrument.h"

#include "core/models/record_json.h"

#include <atomic>

namespace velto {

namespace {
quint64 nextKey()
{
    // Atomic, so tracks created on several threads at once still get different keys; the first key
    // is 1, which leaves 0 unused.
    static std::atomic<quint64> counter{0};
    return ++counter;
}
} // namespace

Instrument::Instrument(Init init)
    : oldName(std::move(init.oldName)),
      name(std::move(init.name)),
      color(init.color),
      info(std::move(init.info)),
      type(std::move(init.type)),
      file(std::move(init.file)),
      m_key(nextKey())
{
}

Json Instrument::toJson() const
{
    Json j = Json::object();
    j["oldName"] = oldName;
    j["name"] = name;
    j["color"] = color;
    j["outputRoute"] = optionalRouteToJson(outputRoute);
    j["info"] = info;
    j["v2m"] = v2m;
    j["type"] = type;
    j["routeSet"] = routeSet;
    j["hasV2m"] = hasV2m;
    j["instrumentType"] = instrumentType ? Json(*instrumentType) : Json(nullptr);
    j["processed"] = processed;
    Json s = Json::array();
    for (double v : samples)
        s.push_back(v);
    j["samples"] = std::move(s);
    j["sent"] = sent;
    j["originalFilePath"] = originalFilePath ? Json(*originalFilePath) : Json(nullptr);
    j["file"] = file ? audioFileToJson(*file) : Json(nullptr);
    return j;
}

Instrument Instrument::fromJson(const Json &j)
{
    field::object(j, "Instrument");
    Init init;
    init.oldName = field::text(j, "oldName");
    init.name = field::text(j, "name");
    init.type = field::text(j, "type");
    init.color = field::argb(j, "color", 0xFF000000);
    init.info = field::map(j, "info");
    if (const Json *f = field::find(j, "file"))
        init.file = audioFileFromJson(*f);
    // Construction covers only the fields in Init; the rest start at their defaults and are filled
    // in afterwards.
    Instrument t(std::move(init));
    t.outputRoute = optionalRouteFromJson(j, "outputRoute");
    t.v2m = field::map(j, "v2m");
    t.routeSet = field::flag(j, "routeSet", false);
    t.hasV2m = field::flag(j, "hasV2m", false);
    t.processed = field::flag(j, "processed", false);
    t.sent = field::flag(j, "sent", false);
    t.instrumentType = field::optionalText(j, "instrumentType");
    t.originalFilePath = field::optionalText(j, "originalFilePath");
    const Json &samples = field::list(j, "samples");
    t.samples.reserve(qsizetype(samples.size()));
    for (const auto &v : samples) {
        // is_number accepts whole numbers too, so [0, 0.5] reads as 0.0 and 0.5, while a string or
        // null among the samples rejects the whole track.
        if (!v.is_number())
            field::typeError("samples", "a list of numbers");
        t.samples.push_back(v.get<double>());
    }
    return t;
}

Json Instrument::toSupa() const
{
    Json j = Json::object();
    j["oldName"] = oldName;
    j["name"] = name;
    j["instrumentType"] = instrumentType ? Json(*instrumentType) : Json(nullptr);
    j["color"] = color;
    j["info"] = info;
    j["type"] = type;
    return j;
}

QString Instrument::getV2m() const
{
    // hasV2m plays no part here; an empty record, or one whose kind is not listed below, gives
    // "none".
    if (!v2m.is_object() || v2m.empty())
        return QStringLiteral("none");
    // The find must come first: v2m is const here, and indexing a const object with a missing key
    // is undefined. The string check keeps get from throwing on another type, so a record {"type":
    // 3} ends as "none".
    const QString kind = field::find(v2m, "type") && v2m["type"].is_string()
                             ? QString::fromStdString(v2m["type"].get<std::string>())
                             : QString();
    if (kind == QLatin1String("Fake Stereo"))
        return QStringLiteral("Fake Stereo");
    if (kind == QLatin1String("Hard Panned Left"))
        return QStringLiteral("Hard Panned L");
    if (kind == QLatin1String("Hard Panned Right"))
        return QStringLiteral("Hard Panned R");
    return QStringLiteral("none");
}

Json instrumentsToJson(const InstrumentList &tracks)
{
    Json out = Json::array();
    for (const auto &t : tracks)
        out.push_back(t.toJson());
    return out;
}

InstrumentList instrumentsFromJson(const Json &list)
{
    const Json &items = field::listValue(list, "tracks");
    InstrumentList out;
    out.reserve(qsizetype(items.size()));
    for (const auto &t : items)
        out.push_back(Instrument::fromJson(t));
    return out;
}

} // namespace velto
