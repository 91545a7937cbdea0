#include "core/daw/stored_settings/settings_persistence.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"

namespace velto {

void saveSettings(const InstrumentClassList &categories, const ImportSettingsValues &s)
{
    Json list = Json::array();
    for (const auto &c : categories)
        list.push_back(c.toJson());
    prefs::writeJson(prefs::classesConfigTest1, list);
    prefs::write(prefs::isStripSilenceActive, s.isStripSilenceActive);
    prefs::write(prefs::isPreferencesSetTest, true);
    prefs::write(prefs::isStereoMonoActive, s.isStereoMonoActive);
    prefs::write(prefs::renamingStyle, s.renamingStyle);
    prefs::write(prefs::importSettings, audioOperationSetting(s.importSettings));
    prefs::write(prefs::importSettingsLogic, logicAudioOperationSetting(s.importSettingsLogic));
    prefs::write(prefs::clipRenameSettings, renameOptionDigit(s.clipRenameSettings));
    prefs::write(prefs::clipRenameSettingsLogic, renameOptionDigit(s.clipRenameSettingsLogic));
    prefs::write(prefs::trackRenameSettings, trackRenamingSetting(s.trackRenameSettings));
    prefs::write(prefs::colorCodeSettings, s.colorCodeSettings);
    prefs::write(prefs::colorCodeSettingsLogic, s.colorCodeSettingsLogic);
    prefs::write(prefs::trackHeight, s.trackHeight);
    prefs::write(prefs::presetName, s.presetName.value_or(QString()));
}

Json exportCategoriesDocument(const ExportLocalData &data)
{
    Json doc = Json::object();
    doc["categories"] = data.categoriesToJson();
    doc["version"] = "export";
    return doc;
}

std::vector<ExportCategory> exportCategoriesFromDocument(const Json &document)
{
    if (!document.is_object())
        throw VeltoError(QStringLiteral("the export categories are not a JSON object"));
    std::vector<ExportCategory> out;
    const auto it = document.find("categories");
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

void getExportSettingsLocal(ExportLocalData &data)
{
    const std::optional<QString> text = preferenceStore().getString(prefs::exportCategories.name);
    if (!text) {
        logDebug(QStringLiteral("No export categories found in local storage"));
        return;
    }
    std::vector<ExportCategory> categories;
    try {
        categories = exportCategoriesFromDocument(json::parse(*text));
    } catch (const std::exception &) {
        logDebug(QStringLiteral("Raw string: ") + *text);
        return;
    }
    data.setAllCategories(std::move(categories));
}

void saveExportSettingsLocal(const ExportLocalData &data)
{
    prefs::writeJson(prefs::exportCategories, exportCategoriesDocument(data));
}

} // namespace velto
