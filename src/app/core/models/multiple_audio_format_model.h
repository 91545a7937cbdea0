#pragma once

// One output format of a print run: file type, bit depth, sample rate and
// the Logic Pro bounce options for that format. Notifies its listeners
// through changes() when a toggle or setter runs, or when an editor calls
// notifyListeners() after editing fields in place.

#include "core/models/change_notifier.h"
#include "core/models/export_enums.h"
#include "core/models/route_output.h"
#include "core/utils/json.h"

#include <optional>
#include <vector>

namespace velto {

class MultipleAudioFormatModel {
public:
    struct Init {
        AudioFormat audioFormat = AudioFormat::wav;
        int bitDepth = 24;
        FileFormat fileFormat = FileFormat::interleaved;
        bool includeMp3 = false;
        MP3Quality mp3Quality = MP3Quality::high;
        Normalize normalize = Normalize::off;
        std::optional<RouteOutput> routeOutput{};
        int sampleRate = 44100;
    };

    MultipleAudioFormatModel() = default;
    explicit MultipleAudioFormatModel(Init init);

    AudioFormat audioFormat = AudioFormat::wav;
    bool includeMp3 = false;
    bool includeAudioTail = true;
    bool addToProject = false;
    bool includeAutomations = false;
    bool bypassEffects = false;
    bool bounceSecondCyclePass = false;
    Normalize normalize = Normalize::off;
    FileFormat fileFormat = FileFormat::interleaved;
    MP3Quality mp3Quality = MP3Quality::high;
    int bitDepth = 24;
    int sampleRate = 44100; // Hz
    std::optional<RouteOutput> routeOutput;

    const ChangeNotifier &changes() const { return m_changes; }
    void notifyListeners() const { m_changes.notifyListeners(); }

    // Each turns its flag over and notifies.
    void toggleIncludeAutomations();
    void toggleBounceSecondCycleLogic();
    void toggleBypassPlugins();
    void toggleAddToProject();
    void toggleIncludeTailLogic();
    // Each stores the value and notifies.
    void setSampleRate(int hz);
    void setBitDepth(int bits);
    void setAudioFormat(AudioFormat value);
    void setMp3Quality(MP3Quality value);
    void setNormalize(Normalize value);

    // The 13 keys "audioFormat", "includeMp3", "includeAudioTail",
    // "addToProject", "includeAutomations", "bypassEffects", "normalize",
    // "fileFormat", "mp3Quality", "bitDepth", "sampleRate", "routeOutput",
    // "bounceSecondCyclePass".
    Json toJson() const;
    // Missing values and unknown enumeration names give the defaults; throws
    // RecordFormatError on a value of the wrong type.
    static MultipleAudioFormatModel fromJson(const Json &j);

    MultipleAudioFormatModel copyWith() const { return *this; }

    bool operator==(const MultipleAudioFormatModel &) const = default;

private:
    ChangeNotifier m_changes;
};

using AudioFormatModels = std::vector<MultipleAudioFormatModel>;

Json audioFormatsToJson(const AudioFormatModels &formats);
AudioFormatModels audioFormatsFromJson(const Json &list);

} // namespace velto
