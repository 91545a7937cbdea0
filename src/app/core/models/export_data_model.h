#pragma once

// Everything the export module knows about the open session: bounce
// settings, output formats, prints and favourite prints, the session's
// tracks, the bounce source, the Logic Pro time range, the chosen upload
// (Zarido) project and the count of finished prints.
//
// Notifies its listeners through changes() when one of its operations or
// setters runs, when a print in `prints()` changes (favourite prints and
// output formats are not heard), or when an editor calls notifyListeners()
// after editing fields in place.

#include "core/models/export_enums.h"
#include "core/models/location_model.h"
#include "core/models/multiple_audio_format_model.h"
#include "core/models/notifying_list.h"
#include "core/models/print_model.h"
#include "core/models/route_output.h"
#include "core/models/track_model.h"
#include "core/utils/json.h"

#include <optional>

namespace velto {

class ExportDataModel {
public:
    struct Init {
        AudioFormat audioFormat = AudioFormat::wav;
        QString baseFileName;
        int bitDepth = 24;
        FileFormat fileFormat = FileFormat::interleaved;
        QString fileSuffixes;
        bool includeMp3 = false;
        Method method = Method::auto_;
        MP3Quality mp3Quality = MP3Quality::high;
        AudioFormatModels multipleAudioFormats;
        Normalize normalize = Normalize::off;
        std::optional<RouteOutput> routeOutput;
        int sampleRate = 44100;
    };

    ExportDataModel() = default;
    explicit ExportDataModel(Init init);

    QString baseFileName;
    QString fileSuffixes;
    AudioFormat audioFormat = AudioFormat::wav;
    Method method = Method::auto_;
    bool includeMp3 = false;
    bool includeMaster = true;          // Logic Pro "Bounce in Master"
    bool bounceSecondCyclePass = false;
    bool includeAudioTail = true;
    bool addToProject = false;
    bool includeAutomations = false;
    bool bypassEffects = false;
    Normalize normalize = Normalize::off;
    FileFormat fileFormat = FileFormat::interleaved;
    bool usePrefixSampleRate = false;   // first format also carries the rate/depth suffix
    AudioFormatModels multipleAudioFormats;
    MP3Quality mp3Quality = MP3Quality::high;
    int bitDepth = 24;
    int sampleRate = 44100;             // Hz
    std::optional<LocationModel> location;
    std::optional<QString> zaridoProjectId;   // not in JSON
    std::optional<QString> zaridoProjectName; // not in JSON
    TrackList sessionTracks;                  // as read from the DAW
    std::optional<RouteOutput> routeOutput;   // bounce source
    PrintList favoritePrints;
    bool timelineRecall = true;         // not in JSON; false: ignore stored selections
    bool timeRangeOn = false;           // Logic Pro time range
    QString timeRangeStart;
    QString timeRangeEnd;
    int completedPrints = 0;

    const NotifyingList<PrintModel> &prints() const { return m_prints; }
    // For in-place edits of a print (its own notifications reach this record).
    PrintModel &print(qsizetype index) { return m_prints[index]; }

    const ChangeNotifier &changes() const { return m_prints.changes(); }
    void notifyListeners() const { m_prints.changes().notifyListeners(); }

    // Operations on prints; each notifies once at the end. A print's key
    // (PrintModel::key) is its own within the list: a print added with the
    // key of one already there, or a second print of a list given to
    // setPrints with the key of an earlier one, takes a new key.
    void addPrint(PrintModel print);
    // The print at `index` takes its new form and keeps its key. Throws
    // std::out_of_range (and changes nothing) for a missing position.
    void updatePrint(qsizetype index, PrintModel print);
    // Removes the given print (the element itself, else the first equal one).
    void removePrint(const PrintModel &print);
    void removePrintAt(qsizetype index);
    void setPrints(PrintList prints);
    // Empties the prints in place without telling anyone (a fresh read follows).
    void clearPrintsQuietly() { m_prints.clear(); }
    // true: removes every selected print; false: every selected print that
    // is not a favourite.
    void removeSelectedPrints(bool includeFavorites);
    // Removes the favourites from `prints`; `favoritePrints` stays.
    void clearFavoritePrints();
    void addFavoritePrint(PrintModel print);
    // The favourite `before` has become `after`: its entry of
    // `favoritePrints` takes the new form (goes when `after` is no longer a
    // favourite); without such an entry a favourite `after` is appended.
    // Notifies.
    void replaceFavoritePrint(const PrintModel &before, PrintModel after);

    // Setters; each stores the value and notifies.
    void setLocation(std::optional<LocationModel> value);
    void setSampleRate(int hz);
    void setBitDepth(int bits);
    void setTimelineRecall(bool on);
    void setZaridoProjectName(const QString &name);
    void setZaridoProjectID(const QString &id);
    void setMasterLogic();                 // includeMaster = true
    void emptyZaridoProjectSelection();    // both Zarido fields none

    // The 27 keys "baseFileName", "fileSuffixes", "audioFormat", "method",
    // "includeMp3", "includeMaster", "bounceSecondCyclePass",
    // "includeAudioTail", "addToProject", "includeAutomations",
    // "bypassEffects", "normalize", "fileFormat", "mp3Quality", "bitDepth",
    // "sampleRate", "location", "prints", "sessionTracks", "routeOutput",
    // "favoritePrints", "completedPrints", "multipleAudioFormats",
    // "usePrefixSampleRate", "timeRangeOn", "timeRangeStart", "timeRangeEnd".
    // The Zarido project and the timeline recall switch are not written.
    Json toJson() const;
    // Missing values and unknown enumeration names give the defaults; a
    // value of the wrong type fails with RecordFormatError, a print without
    // a format with StateError. The Zarido project is none and timeline
    // recall on.
    static ExportDataModel fromJson(const Json &j);

    // The copy a queued export session holds: the JSON form read back, plus
    // the timeline recall switch and the Zarido project, which that form
    // leaves out.
    ExportDataModel queueCopy() const;

    // Multi-line text for debug logs.
    QString toString() const;

    bool operator==(const ExportDataModel &) const = default;

private:
    NotifyingList<PrintModel> m_prints;
};

} // namespace velto
