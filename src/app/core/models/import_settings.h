#pragma once

#include "core/config/preference_keys.h"
#include "core/models/import_options.h"
#include "core/utils/json.h"

#include <QString>
#include <optional>

namespace velto {

// Every setting of an import, as one value: naming style, import and rename
// options for both DAWs, colour styles, track height, strip-silence values
// for both DAWs, the stereo-to-mono switch with its conversion rows and the
// names of the loaded presets. A new value has each setting's initial value.
// The value reads and writes no storage: each setting has its preference key
// (core/config/preference_keys.h), under which the screens store it.
struct ImportSettings {
    std::optional<QString> presetName;
    std::optional<QString> exportPresetName;
    QString renamingStyle = prefs::initial(prefs::renamingStyle);
    AudioOperation importSettings = audioOperationFromSetting(prefs::initial(prefs::importSettings));
    LogicAudioOperation importSettingsLogic = logicAudioOperationFromSetting(prefs::initial(prefs::importSettingsLogic));
    RenameOption clipRenameSettings = renameOptionFromSetting(prefs::initial(prefs::clipRenameSettings));
    RenameOption clipRenameSettingsLogic = renameOptionFromSetting(prefs::initial(prefs::clipRenameSettingsLogic));
    int trackHeight = prefs::initial(prefs::trackHeight);
    TrackRenaming trackRenameSettings = trackRenamingFromSetting(prefs::initial(prefs::trackRenameSettings));
    QString colorCodeSettings = prefs::initial(prefs::colorCodeSettings);
    QString colorCodeSettingsLogic = prefs::initial(prefs::colorCodeSettingsLogic);
    bool isStripSilenceActive = prefs::initial(prefs::isStripSilenceActive);
    bool isStereoMonoActive = prefs::initial(prefs::isStereoMonoActive);
    double stripThreshold = prefs::initial(prefs::stripThreshold);
    double stripDuration = prefs::initial(prefs::stripDuration);
    double clipStart = prefs::initial(prefs::clipStart);
    double clipEnd = prefs::initial(prefs::clipEnd);
    double stripThresholdLogic = prefs::initial(prefs::stripThresholdLogic);
    double minimumTime = prefs::initial(prefs::minimumTime);
    double preAttack = prefs::initial(prefs::preAttack);
    double postRelease = prefs::initial(prefs::postRelease);
    // The three conversion rows: [{"title", "value", "options"}, ...].
    Json stereoMono = prefs::defaultStereoMonoRows();

    // What "Restore" of the settings page makes of these settings: the
    // initial values, except the Pro Tools strip threshold (-96 dB), the
    // track height (3) and the preset name ("Default"); the Logic Pro import
    // and clip options, the conversion rows and the export preset's name
    // stay as they are.
    ImportSettings restored() const;

    bool operator==(const ImportSettings &other) const = default;
};

} // namespace velto
