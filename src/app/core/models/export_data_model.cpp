/*
 * Edits the export settings record, turns it into JSON and back, and renders it as log text. Edits
 * of the print list change m_prints and then call notifyListeners(), which goes through the
 * notifier that list owns; the single-field setters pass their field, the new value and that same
 * notifier to assignAndNotify. toJson and fromJson must agree on keys, because queueCopy sends the
 * record through both and adds by hand what they leave out. A new field therefore needs a line in
 * both, or one in queueCopy, to survive queueing.
 */
#include "core/models/export_data_model.h"

#include <algorithm>

#include "core/models/record_json.h"

#include <QSet>
#include <stdexcept>

namespace velto {

// Fields that Init does not carry, such as includeMaster or location, keep the defaults given at
// their declaration. Init arrives by value, so its strings and lists can be moved out.
ExportDataModel::ExportDataModel(Init init)
    : baseFileName(std::move(init.baseFileName)),
      fileSuffixes(std::move(init.fileSuffixes)),
      audioFormat(init.audioFormat),
      method(init.method),
      includeMp3(init.includeMp3),
      normalize(init.normalize),
      fileFormat(init.fileFormat),
      multipleAudioFormats(std::move(init.multipleAudioFormats)),
      mp3Quality(init.mp3Quality),
      bitDepth(init.bitDepth),
      sampleRate(init.sampleRate),
      routeOutput(std::move(init.routeOutput))
{
}

namespace {

bool listHoldsPrintKey(const NotifyingList<PrintModel> &prints, quint64 key)
{
    return std::any_of(prints.begin(), prints.end(), [key](const PrintModel &p) { return p.key() == key; });
}

} // namespace

void ExportDataModel::addPrint(PrintModel print)
{
    // The check has to come before the append, or the print would find its own key in the list.
    // Adding a copy of a print with key 7 while 7 is listed gives the copy a new key; the listed
    // print keeps 7.
    if (listHoldsPrintKey(m_prints, print.key()))
        print.takeNewKey();
    m_prints.append(std::move(print));
    notifyListeners();
}

void ExportDataModel::updatePrint(qsizetype index, PrintModel print)
{
    // The check comes before any change, so a throw leaves the list as it was and tells no
    // listener. With three prints, 0 to 2 pass, while -1 and 3 throw.
    if (index < 0 || index >= m_prints.size())
        throw std::out_of_range("updatePrint: no print at position " + std::to_string(index));
    // The key is read from the old entry while it still exists; the replace below overwrites it.
    print.takeKeyOf(m_prints[index]);
    m_prints.replace(index, std::move(print));
    notifyListeners();
}

void ExportDataModel::removePrint(const PrintModel &print)
{
    // The argument may refer to an element of this very list, so its position is found first and
    // it is not read again after the removal.
    m_prints.removeAt(m_prints.indexOf(print));
    notifyListeners();
}

void ExportDataModel::removePrintAt(qsizetype index)
{
    m_prints.removeAt(index);
    notifyListeners();
}

void ExportDataModel::setPrints(PrintList prints)
{
    // The first print with a key keeps it and later ones give way: keys 4, 9, 4 leave the first
    // two alone and the third takes a new key.
    QSet<quint64> keys;
    for (PrintModel &p : prints) {
        if (keys.contains(p.key()))
            p.takeNewKey();
        // Inserted after a possible change, so the set holds the key the print really ends up with
        // and later prints are compared with that.
        keys.insert(p.key());
    }
    m_prints.assign(std::move(prints));
    notifyListeners();
}

void ExportDataModel::removeSelectedPrints(bool includeFavorites)
{
    // Being selected is required in both modes. A selected favourite goes with true and stays with
    // false; an unselected print stays either way.
    m_prints.removeIf([includeFavorites](const PrintModel &p) {
        return p.selected && (includeFavorites || !p.favorite);
    });
    notifyListeners();
}

void ExportDataModel::clearFavoritePrints()
{
    m_prints.removeIf([](const PrintModel &p) { return p.favorite; });
    notifyListeners();
}

void ExportDataModel::addFavoritePrint(PrintModel print)
{
    // Keys are not compared here, so a favourite may share its key with an entry of m_prints. The
    // two lists are separate.
    favoritePrints.push_back(std::move(print));
    notifyListeners();
}

void ExportDataModel::replaceFavoritePrint(const PrintModel &before, PrintModel after)
{
    // An equal entry is preferred. If there is none and `before` was a favourite, the first entry
    // of the same name is taken, which finds a favourite whose other fields have drifted: a stored
    // "Drums" with a different format still matches by name. Both searches finish before the list
    // changes, as `before` may refer to one of its entries.
    auto entry = std::find(favoritePrints.begin(), favoritePrints.end(), before);
    if (entry == favoritePrints.end() && before.favorite)
        entry = std::find_if(favoritePrints.begin(), favoritePrints.end(),
                             [&](const PrintModel &p) { return p.name == before.name; });
    // With no entry and `after` not a favourite, the list stays unchanged, yet listeners are still
    // notified below.
    if (entry == favoritePrints.end()) {
        if (after.favorite)
            favoritePrints.push_back(std::move(after));
    } else if (after.favorite) {
        *entry = std::move(after);
    } else {
        favoritePrints.erase(entry);
    }
    notifyListeners();
}

void ExportDataModel::setLocation(std::optional<LocationModel> value)
{
    // An empty optional clears the location, which toJson then writes as null.
    assignAndNotify(location, std::move(value), changes());
}

void ExportDataModel::setSampleRate(int hz)
{
    assignAndNotify(sampleRate, hz, changes());
}

void ExportDataModel::setBitDepth(int bits)
{
    assignAndNotify(bitDepth, bits, changes());
}

void ExportDataModel::setTimelineRecall(bool on)
{
    assignAndNotify(timelineRecall, on, changes());
}

void ExportDataModel::setZaridoProjectName(const QString &name)
{
    // The field is an optional, so an empty name still counts as a set value.
    // emptyZaridoProjectSelection brings it back to none.
    assignAndNotify(zaridoProjectName, name, changes());
}

void ExportDataModel::setZaridoProjectID(const QString &id)
{
    assignAndNotify(zaridoProjectId, id, changes());
}

void ExportDataModel::setMasterLogic()
{
    assignAndNotify(includeMaster, true, changes());
}

void ExportDataModel::emptyZaridoProjectSelection()
{
    // Both fields are cleared before the single notification, so no listener sees an id without
    // its name or the reverse.
    zaridoProjectId.reset();
    zaridoProjectName.reset();
    notifyListeners();
}

Json ExportDataModel::toJson() const
{
    Json j = Json::object();
    j["baseFileName"] = baseFileName;
    j["fileSuffixes"] = fileSuffixes;
    j["audioFormat"] = enumName(audioFormat);
    j["method"] = enumName(method);
    j["includeMp3"] = includeMp3;
    j["includeMaster"] = includeMaster;
    j["bounceSecondCyclePass"] = bounceSecondCyclePass;
    j["includeAudioTail"] = includeAudioTail;
    j["addToProject"] = addToProject;
    j["includeAutomations"] = includeAutomations;
    j["bypassEffects"] = bypassEffects;
    j["normalize"] = enumName(normalize);
    j["fileFormat"] = enumName(fileFormat);
    j["mp3Quality"] = enumName(mp3Quality);
    j["bitDepth"] = bitDepth;
    j["sampleRate"] = sampleRate;
    // Written as null when there is none, instead of dropping the key, so the object has the same
    // keys in every state.
    j["location"] = location ? location->toJson() : Json(nullptr);
    j["prints"] = printsToJson(m_prints);
    j["sessionTracks"] = tracksToJson(sessionTracks);
    j["routeOutput"] = optionalRouteToJson(routeOutput);
    j["favoritePrints"] = printsToJson(favoritePrints);
    j["completedPrints"] = completedPrints;
    j["multipleAudioFormats"] = audioFormatsToJson(multipleAudioFormats);
    j["usePrefixSampleRate"] = usePrefixSampleRate;
    j["timeRangeOn"] = timeRangeOn;
    j["timeRangeStart"] = timeRangeStart;
    j["timeRangeEnd"] = timeRangeEnd;
    return j;
}

ExportDataModel ExportDataModel::fromJson(const Json &j)
{
    field::object(j, "ExportDataModel");
    // Designated initialisers must follow the declaration order of Init. The fallbacks repeat the
    // member defaults, for example 24 bits and 44100 Hz, and need to change together with them, or
    // a record read from sparse JSON would differ from a new one.
    ExportDataModel m({.audioFormat = enumField(j, "audioFormat", AudioFormat::wav),
                       .baseFileName = field::text(j, "baseFileName"),
                       .bitDepth = field::int32(j, "bitDepth", 24),
                       .fileFormat = enumField(j, "fileFormat", FileFormat::interleaved),
                       .fileSuffixes = field::text(j, "fileSuffixes"),
                       .includeMp3 = field::flag(j, "includeMp3", false),
                       .method = enumField(j, "method", Method::auto_),
                       .mp3Quality = enumField(j, "mp3Quality", MP3Quality::high),
                       .multipleAudioFormats = audioFormatsFromJson(field::list(j, "multipleAudioFormats")),
                       .normalize = enumField(j, "normalize", Normalize::off),
                       .routeOutput = optionalRouteFromJson(j, "routeOutput"),
                       .sampleRate = field::int32(j, "sampleRate", 44100)});
    // Init has no place for the values from here on, so they are assigned afterwards.
    // includeMaster and includeAudioTail fall back to true, the other flags to false.
    m.includeMaster = field::flag(j, "includeMaster", true);
    m.bounceSecondCyclePass = field::flag(j, "bounceSecondCyclePass", false);
    m.includeAudioTail = field::flag(j, "includeAudioTail", true);
    m.addToProject = field::flag(j, "addToProject", false);
    m.includeAutomations = field::flag(j, "includeAutomations", false);
    m.bypassEffects = field::flag(j, "bypassEffects", false);
    m.completedPrints = field::int32(j, "completedPrints", 0);
    m.usePrefixSampleRate = field::flag(j, "usePrefixSampleRate", false);
    m.timeRangeOn = field::flag(j, "timeRangeOn", false);
    m.timeRangeStart = field::text(j, "timeRangeStart");
    m.timeRangeEnd = field::text(j, "timeRangeEnd");
    if (const Json *loc = field::find(j, "location"))
        m.location = LocationModel::fromJson(*loc);
    // Filled directly, without the notification of setPrints: the record is still local and nobody
    // listens to it yet.
    m.m_prints.assign(printsFromJson(field::list(j, "prints")));
    m.sessionTracks = tracksFromJson(field::list(j, "sessionTracks"));
    m.favoritePrints = printsFromJson(field::list(j, "favoritePrints"));
    return m;
}

ExportDataModel ExportDataModel::queueCopy() const
{
    // Going through JSON builds a new record from plain values, so later edits here do not reach
    // the queued one. It also means that whatever makes fromJson throw makes this throw too.
    ExportDataModel copy = fromJson(toJson());
    copy.timelineRecall = timelineRecall;
    copy.zaridoProjectId = zaridoProjectId;
    copy.zaridoProjectName = zaridoProjectName;
    return copy;
}

namespace {

QString flagText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString trackText(const TrackModel &t)
{
    // The arg overload with several strings fills all places in one pass, so a track named "Vox
    // %3" is printed as it is and its "%3" is not replaced by the type.
    return QStringLiteral("TrackModel(id: %1, name: %2, type: %3, selected: %4)")
        .arg(t.id, t.name, trackTypeText(t.type), flagText(t.selected));
}

} // namespace

QString ExportDataModel::toString() const
{
    QStringList prints;
    for (const auto &p : m_prints)
        prints << p.toString();
    QStringList tracks;
    for (const auto &t : sessionTracks)
        tracks << trackText(t);
    const QString notSet = QStringLiteral("Not set");
    const QString locationText =
        location ? QStringLiteral("LocationModel(isSessionFolder: %1, customDirectory: %2)")
                       .arg(flagText(location->isSessionFolder), location->customDirectory)
                 : notSet;
    // Two kinds of absence are kept apart: no route at all reads "Not set", while a route without
    // a type reads "RouteOutput(name: Main, type: null)".
    const QString routeText =
        routeOutput ? QStringLiteral("RouteOutput(name: %1, type: %2)")
                          .arg(routeOutput->name, routeOutput->type.value_or(QStringLiteral("null")))
                    : notSet;
    // The array fixes the order of the lines. Favourite prints, the additional formats, the time
    // range, the prefix switch, timeline recall and the Zarido project are not listed, so two
    // records with the same text can still differ.
    const std::pair<const char *, QString> lines[] = {
        {"Base File Name: ", baseFileName},
        {"File Suffixes: ", fileSuffixes},
        {"Audio Format: ", enumText(audioFormat)},
        {"Method: ", enumText(method)},
        {"Include MP3: ", flagText(includeMp3)},
        {"MP3 Quality: ", enumText(mp3Quality)},
        {"Include Master: ", flagText(includeMaster)},
        {"Bounce Second Cycle Pass: ", flagText(bounceSecondCyclePass)},
        {"Include Audio Tail: ", flagText(includeAudioTail)},
        {"Add To Project: ", flagText(addToProject)},
        {"Include Automations: ", flagText(includeAutomations)},
        {"Bypass Effects: ", flagText(bypassEffects)},
        {"Normalize: ", enumText(normalize)},
        {"File Format: ", enumText(fileFormat)},
        {"Bit Depth: ", QString::number(bitDepth)},
        {"Sample Rate: ", QString::number(sampleRate)},
        {"Location: ", locationText},
        {"Prints: ", prints.join(QStringLiteral(", "))},
        {"Session Tracks: ", tracks.join(QStringLiteral(", "))},
        {"Route Output: ", routeText},
        {"Completed Prints: ", QString::number(completedPrints)},
    };
    QStringList out;
    for (const auto &[label, value] : lines)
        out << QStringLiteral("      ") + QString::fromLatin1(label) + value;
    return out.join(QLatin1Char('\n')) + QStringLiteral("\n    ");
}

} // namespace velto
