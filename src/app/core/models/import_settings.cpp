/*
 * Starts from a fresh value and copies back only the fields that survive a restore, so a newly
 * added field resets unless it is copied here.
 */
#include "core/models/import_settings.h"

namespace velto {

ImportSettings ImportSettings::restored() const
{
    ImportSettings restored;
    restored.stripThreshold = -96;
    restored.trackHeight = 3;
    restored.presetName = QStringLiteral("Default");
    restored.exportPresetName = exportPresetName;
    restored.importSettingsLogic = importSettingsLogic;
    restored.clipRenameSettingsLogic = clipRenameSettingsLogic;
    restored.stereoMono = stereoMono;
    return restored;
}

} // namespace velto
