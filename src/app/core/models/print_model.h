#pragma once

// One print: a mix or a set of stems bounced from chosen tracks or export
// categories, with solo or mute, channel layout, time range, output paths.
//
// Notifies its listeners through changes() when one of its setters or
// category operations runs, when one of its categories changes,
// or when an editor calls notifyListeners() after editing fields in place.

#include "core/models/export_category.h"
#include "core/models/format_model.h"
#include "core/models/notifying_list.h"
#include "core/models/route_output.h"
#include "core/models/track_model.h"
#include "core/utils/json.h"

#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

class PrintModel {
public:
    struct Init {
        FormatModel format{};
        int index = 0;
        QString name{};
        bool selected = false;
        TrackList tracks{};
        std::vector<ExportCategory> categories{};
        bool favorite = false;
        bool fromShortcut = false;
        bool isSetSoloExport = true;
        std::optional<RouteOutput> routeOutput{};
        std::optional<Json> selectionTimeline{};
    };

    PrintModel() = default;
    explicit PrintModel(Init init);

    int index = 0;                       // number of the print in the list
    QString name;                        // used in the bounced file names
    FormatModel format;
    TrackList tracks;                    // offered tracks; the selected ones are printed
    bool selected = false;               // selected in the prints table
    bool fromShortcut = false;           // made from a system-wide hot key
    QStringList paths;                   // bounced files; not read back from JSON
    Json audioInfo = Json::array();      // list of maps; not read back from JSON
    std::optional<RouteOutput> routeOutput; // routing source of the print
    bool isSetSoloExport = true;         // true: solo the tracks; false: mute them
    bool favorite = false;
    std::optional<Json> selectionTimeline; // DAW timeline selection of a shortcut print
    QString startTime;
    QString stopTime;
    // Logic Pro bounces already made in the current run: "<format index>|all"
    // or "<format index>|<track id>". Not in JSON, not copied.
    QSet<QString> completedBounceKeys;

    const NotifyingList<ExportCategory> &categories() const { return m_categories; }
    // For in-place edits of a category (its setters notify through this print).
    ExportCategory &category(qsizetype index) { return m_categories[index]; }
    // Each notifies once.
    void setCategories(std::vector<ExportCategory> categories);
    void addCategory(ExportCategory category);
    void removeCategoryAt(qsizetype index);

    const ChangeNotifier &changes() const { return m_categories.changes(); }
    void notifyListeners() const { m_categories.changes().notifyListeners(); }

    // Turns `favorite` over and notifies.
    void setFavorites();
    // Turns `selected` over and notifies.
    void toggleSelected();
    // Stores the format and notifies.
    void setFormat(FormatModel value);
    // Appends to `paths` and notifies.
    void addPaths(const QStringList &newPaths);

    // The selected tracks, in order.
    TrackList getSelectedTracks() const;
    // True when a selected track is not exportable.
    bool isNotExportable() const;

    // The 16 keys "index", "name", "categories", "format", "tracks",
    // "selected", "paths", "favorite", "fromShortcut", "audioInfo",
    // "routeOutput", "isNOTExportable", "startTime", "stopTime",
    // "selectionTimeline", "isSetSoloExport".
    Json toJson() const;
    // Paths and audio information are not read. A missing or unknown format
    // channel fails with StateError; a value of the wrong type with
    // RecordFormatError.
    static PrintModel fromJson(const Json &j);

    // A copy with its own categories, tracks (parents cleared), format and
    // routing source, the same paths and audio information, and no
    // completed bounce keys. The print dialog keeps one to put back on Cancel.
    PrintModel copyWith() const;

    // One line for debug logs.
    QString toString() const;

    // Which print this is, for the lists that show prints: every print that
    // is made (or read from JSON) gets a key of its own, and its copies keep
    // it, so the print the editor puts back on Cancel is still the same
    // print. The key takes no part in the print's value (==), its JSON or
    // its log line.
    quint64 key() const { return m_key.value; }
    // A key no other print has (for a copy that joins the list beside the
    // print it was copied from).
    void takeNewKey() { m_key.value = Key::next(); }
    // The key of `other` (a print that takes other's place).
    void takeKeyOf(const PrintModel &other) { m_key.value = other.m_key.value; }

    bool operator==(const PrintModel &) const = default;

private:
    struct Key {
        static quint64 next();
        quint64 value = next();
        bool operator==(const Key &) const { return true; }
    };

    NotifyingList<ExportCategory> m_categories;
    Key m_key;
};

using PrintList = std::vector<PrintModel>;

Json printsToJson(const NotifyingList<PrintModel> &prints);
Json printsToJson(const PrintList &prints);
PrintList printsFromJson(const Json &list);

} // namespace velto
