/*
 * Keeps the state of one print, such as its categories, tracks, format and output paths, and turns
 * it into JSON and back. The methods here that change a print end in a notification, either
 * through notifyListeners or through assignAndNotify. Categories live in a notifying list that
 * stays silent about its own operations, so the methods that alter it notify afterwards. Reading
 * gathers values in an Init, constructs the print and then adds the times.
 */
#include "core/models/print_model.h"

#include "core/logging/log.h"
#include "core/models/record_json.h"

#include <atomic>

namespace velto {

quint64 PrintModel::Key::next()
{
    // Starts at 1 and is atomic, so calls from different threads do not get the same number.
    static std::atomic<quint64> last{0};
    return ++last;
}

PrintModel::PrintModel(Init init)
    : index(init.index),
      name(std::move(init.name)),
      format(init.format),
      tracks(std::move(init.tracks)),
      selected(init.selected),
      fromShortcut(init.fromShortcut),
      routeOutput(std::move(init.routeOutput)),
      isSetSoloExport(init.isSetSoloExport),
      favorite(init.favorite),
      selectionTimeline(std::move(init.selectionTimeline)),
      m_categories(std::move(init.categories))
{
}

void PrintModel::setCategories(std::vector<ExportCategory> categories)
{
    m_categories.assign(std::move(categories));
    notifyListeners();
}

void PrintModel::addCategory(ExportCategory category)
{
    m_categories.append(std::move(category));
    notifyListeners();
}

void PrintModel::removeCategoryAt(qsizetype index)
{
    // An index outside the list is ignored by removeAt; the notification goes out either way.
    m_categories.removeAt(index);
    notifyListeners();
}

void PrintModel::setFavorites()
{
    // Turns the flag over, so a second call undoes the first.
    assignAndNotify(favorite, !favorite, changes());
}

void PrintModel::toggleSelected()
{
    assignAndNotify(selected, !selected, changes());
}

void PrintModel::setFormat(FormatModel value)
{
    assignAndNotify(format, value, changes());
}

void PrintModel::addPaths(const QStringList &newPaths)
{
    paths += newPaths;
    notifyListeners();
}

TrackList PrintModel::getSelectedTracks() const
{
    // The result holds copies in the print's order, so changing them leaves the print's own tracks
    // as they were.
    TrackList out;
    for (const auto &t : tracks)
        if (t.selected)
            out.push_back(t);
    return out;
}

bool PrintModel::isNotExportable() const
{
    // Tracks that are not selected do not count: one selected exportable track beside an
    // unselected one that cannot be exported gives false, as does an empty selection.
    for (const auto &t : tracks)
        if (t.selected && !t.exportable)
            return true;
    return false;
}

Json PrintModel::toJson() const
{
    Json j = Json::object();
    j["index"] = index;
    j["name"] = name;
    Json cats = Json::array();
    for (const auto &c : m_categories)
        cats.push_back(c.toJson());
    j["categories"] = std::move(cats);
    j["format"] = format.toJson();
    j["tracks"] = tracksToJson(tracks);
    j["selected"] = selected;
    j["paths"] = paths;
    j["favorite"] = favorite;
    j["fromShortcut"] = fromShortcut;
    j["audioInfo"] = audioInfo;
    j["routeOutput"] = optionalRouteToJson(routeOutput);
    // Worked out from the tracks at each write, and not read back by fromJson.
    j["isNOTExportable"] = isNotExportable();
    j["startTime"] = startTime;
    j["stopTime"] = stopTime;
    j["selectionTimeline"] = selectionTimeline ? *selectionTimeline : Json(nullptr);
    j["isSetSoloExport"] = isSetSoloExport;
    return j;
}

PrintModel PrintModel::fromJson(const Json &j)
{
    field::object(j, "PrintModel");
    const Json *solo = field::find(j, "isSetSoloExport");
    // Logged before the fields are read, so the line appears even when a later field throws.
    logDebug(QStringLiteral("Creating PrintModel from JSON: ")
             + (solo ? json::dump(*solo) : QStringLiteral("null")));
    Init init;
    init.index = field::int32(j, "index", 0);
    init.name = field::text(j, "name");
    init.format = FormatModel::fromJson(field::map(j, "format"));
    for (const auto &c : field::list(j, "categories"))
        init.categories.push_back(ExportCategory::fromJson(c));
    init.tracks = tracksFromJson(field::list(j, "tracks"));
    // A missing "favorite" or "isSetSoloExport" reads as true, while "selected" and "fromShortcut"
    // fall back to false.
    init.favorite = field::flag(j, "favorite", true);
    init.selected = field::flag(j, "selected", false);
    init.isSetSoloExport = field::flag(j, "isSetSoloExport", true);
    init.fromShortcut = field::flag(j, "fromShortcut", false);
    init.routeOutput = optionalRouteFromJson(j, "routeOutput");
    // Written as null when there is none; a form without the key reads as
    // an empty selection.
    if (const auto it = j.find("selectionTimeline"); it == j.end() || !it->is_null())
        init.selectionTimeline = field::map(j, "selectionTimeline");
    PrintModel p(std::move(init));
    p.startTime = field::text(j, "startTime");
    p.stopTime = field::text(j, "stopTime");
    return p;
}

PrintModel PrintModel::copyWith() const
{
    PrintModel copy = *this;
    // The loop needs a reference so that the result of copyWith replaces the track inside the
    // copy.
    for (auto &t : copy.tracks)
        t = t.copyWith();
    // The copy starts without completed bounce keys, while this print keeps its own.
    copy.completedBounceKeys.clear();
    return copy;
}

QString PrintModel::toString() const
{
    // One multi-argument call, so a "%n" inside the name stays as it is.
    return QStringLiteral("PrintModel(index: %1, name: %2, channel: %3, tracks: %4, selected: %5, "
                          "favorite: %6, paths: %7)")
        .arg(QString::number(index), name, enumText(format.channel), QString::number(tracks.size()),
             selected ? QStringLiteral("true") : QStringLiteral("false"),
             favorite ? QStringLiteral("true") : QStringLiteral("false"), QString::number(paths.size()));
}

Json printsToJson(const NotifyingList<PrintModel> &prints)
{
    // Passes on the underlying vector, so both overloads give the same JSON.
    return printsToJson(prints.items());
}

Json printsToJson(const PrintList &prints)
{
    Json out = Json::array();
    for (const auto &p : prints)
        out.push_back(p.toJson());
    return out;
}

PrintList printsFromJson(const Json &list)
{
    PrintList out;
    const Json &items = field::listValue(list, "prints");
    out.reserve(items.size());
    for (const auto &p : items)
        out.push_back(PrintModel::fromJson(p));
    return out;
}

} // namespace velto
