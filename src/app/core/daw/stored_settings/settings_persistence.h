#pragma once

#include "core/config/preference_keys.h"
#include "core/models/export_category.h"
#include "core/models/export_local_data.h"
#include "core/models/import_options.h"
#include "core/models/instrument_class.h"
#include "core/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

// The import settings the settings page saves, as values.
struct ImportSettingsValues {
    bool isStripSilenceActive = prefs::initial(prefs::isStripSilenceActive);
    bool isStereoMonoActive = prefs::initial(prefs::isStereoMonoActive);
    QString renamingStyle;
    AudioOperation importSettings = AudioOperation::convertAudio;
    LogicAudioOperation importSettingsLogic = LogicAudioOperation::convert;
    RenameOption clipRenameSettings = RenameOption::noRename;
    RenameOption clipRenameSettingsLogic = RenameOption::noRename;
    TrackRenaming trackRenameSettings = TrackRenaming::useListName;
    QString colorCodeSettings;
    QString colorCodeSettingsLogic;
    int trackHeight = prefs::initial(prefs::trackHeight);
    std::optional<QString> presetName;
};

// Writes the categories ("classesConfigTest1", indented JSON) and the
// import settings to the store, one entry after the other:
// "classesConfigTest1", "isStripSilenceActive", "isPreferencesSetTest"
// (true), "isStereoMonoActive", "renamingStyle", "importSettings",
// "importSettingsLogic", "clipRenameSettings", "clipRenameSettingsLogic",
// "trackRenameSettings", "colorCodeSettings", "colorCodeSettingsLogic",
// "trackHeight", "presetName" (the empty text when there is none).
void saveSettings(const InstrumentClassList &categories, const ImportSettingsValues &settings, PreferenceStore &store);

// The stored form of the export categories: {"categories": [...],
// "version": "export"}.
Json exportCategoriesDocument(const ExportLocalData &data);
// The categories of a stored form; an object without "categories" is read
// as one category. Throws when an element does not read as a category.
std::vector<ExportCategory> exportCategoriesFromDocument(const Json &document);

// Puts the stored export categories ("export_categories") into `data`.
// Absent or unreadable: logged, and `data` keeps its categories.
void getExportSettingsLocal(ExportLocalData &data, const PreferenceStore &store);
// Stores the categories of `data` as compact JSON.
void saveExportSettingsLocal(const ExportLocalData &data, PreferenceStore &store);

} // namespace velto
