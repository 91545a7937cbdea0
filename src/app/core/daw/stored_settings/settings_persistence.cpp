/*
 * Moves import settings and export categories between the app's values and the preference store.
 * Import settings are written one key at a time, with the enums first turned into their stored
 * codes. Export categories travel as one JSON document, built by one function when saving and
 * taken apart by its counterpart when loading, so a change to the stored form has to be made in
 * both.
 */
#include "core/daw/stored_settings/settings_persistence.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"

namespace velto {

void saveSettings(const InstrumentClassList &categories, const ImportSettingsValues &s, PreferenceStore &store)
{
    Json list = Json::array();
    for (const auto &c : categories)
        list.push_back(c.toJson());
    prefs::writeJson(prefs::classesConfigTest1, list, store);
    prefs::write(prefs::isStripSilenceActive, s.isStripSilenceActive, store);
    prefs::write(prefs::isPreferencesSetTest, true, store);
    prefs::write(prefs::isStereoMonoActive, s.isStereoMonoActive, store);
    prefs::write(prefs::renamingStyle, s.renamingStyle, store);
    prefs::write(prefs::importSettings, audioOperationSetting(s.importSettings), store);
    prefs::write(prefs::importSettingsLogic, logicAudioOperationSetting(s.importSettingsLogic), store);
    prefs::write(prefs::clipRenameSettings, renameOptionDigit(s.clipRenameSettings), store);
    prefs::write(prefs::clipRenameSettingsLogic, renameOptionDigit(s.clipRenameSettingsLogic), store);
    prefs::write(prefs::trackRenameSettings, trackRenamingSetting(s.trackRenameSettings), store);
    prefs::write(prefs::colorCodeSettings, s.colorCodeSettings, store);
    prefs::write(prefs::colorCodeSettingsLogic, s.colorCodeSettingsLogic, store);
    prefs::write(prefs::trackHeight, s.trackHeight, store);
    // Written even without a preset, so that a name stored earlier does not linger.
    prefs::write(prefs::presetName, s.presetName.value_or(QString()), store);
}

Json exportCategoriesDocument(const ExportLocalData &data)
{
    Json doc = Json::object();
    doc["categories"] = data.categoriesToJson();
    // Not checked by exportCategoriesFromDocument when the categories are read back.
    doc["version"] = "export";
    return doc;
}

std::vector<ExportCategory> exportCategoriesFromDocument(const Json &document)
{
    if (!document.is_object())
        throw VeltoError(QStringLiteral("the export categories are not a JSON object"));
    std::vector<ExportCategory> out;
    const auto it = document.find("categories");
    // Without the key the whole object goes to ExportCategory::fromJson. An empty object takes
    // this path as well, whereas an empty "categories" list gives no categories and no error.
    if (it == document.end()) {
        out.push_back(ExportCategory::fromJson(document));
        return out;
    }
    if (!it->is_array())
        throw VeltoError(QStringLiteral("\"categories\" is not a list"));
    for (const auto &c : *it)
        out.push_back(ExportCategory::fromJson(c));
    return out;
}

void getExportSettingsLocal(ExportLocalData &data, const PreferenceStore &store)
{
    const std::optional<QString> text = store.getString(prefs::exportCategories.name);
    if (!text) {
        logDebug(QStringLiteral("No export categories found in local storage"));
        return;
    }
    // Filled apart from `data`, so that one bad element, which ends the whole read, cannot leave a
    // mix of old and new categories.
    std::vector<ExportCategory> categories;
    try {
        categories = exportCategoriesFromDocument(json::parse(*text));
    } catch (const std::exception &) {
        logDebug(QStringLiteral("Raw string: ") + *text);
        return;
    }
    data.setAllCategories(std::move(categories));
}

void saveExportSettingsLocal(const ExportLocalData &data, PreferenceStore &store)
{
    prefs::writeJson(prefs::exportCategories, exportCategoriesDocument(data), store);
}

} // namespace velto
