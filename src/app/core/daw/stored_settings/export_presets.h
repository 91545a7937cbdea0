#pragma once

#include "core/models/export_category.h"
#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/json.h"

#include <QString>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

namespace velto {

class EnginePresenter;
class FileDialogs;

// The title of the notice about a preset file that was not taken.
inline const QString kPresetNoticeTitle = QStringLiteral("Export preset not opened");

// Export presets: ".velto" files holding the export categories and the
// favourite prints, one compact JSON object {"categories", "version":
// "export", "favoritePrints"}. Import presets share the extension but have
// no "version"; that key tells them apart.

inline const QString kPresetExtension = QStringLiteral(".velto");

// The preset document of the categories and the favourite prints of the
// export data.
Json exportPresetDocument(const ExportLocalData &categories, const ExportDataModel &exportData);

// Asks where to save in `dialogs` (offering `presetName`), adds ".velto"
// when the name has none and writes the document, replacing any file there.
// Returns the new preset name (the file name without ".velto"), or none when the user
// cancelled. Throws a VeltoError when the file cannot be written.
QCoro::Task<std::optional<QString>> saveExportSettingsTemplate(ExportLocalData categories, ExportDataModel exportData,
                                                               std::optional<QString> presetName,
                                                               FileDialogs &dialogs);

struct OpenedExportPreset {
    std::vector<ExportCategory> categories;
    std::optional<QString> presetName;
    // The preset's "favoritePrints" as JSON text, when it has them.
    std::optional<QString> favoritePrints;
    // Why the chosen file was not taken, for the user.
    std::optional<QString> refusal;
};

// Asks for a ".velto" file in `dialogs` and reads it. Cancelled: an empty result. A file
// that cannot be read, does not decode or is not an export preset: only a
// refusal, nothing else.
QCoro::Task<OpenedExportPreset> openExportPreset(FileDialogs &dialogs);

// Opens a preset: its favourite prints are rebuilt into `exportData`
// against its session tracks (see getFavoritePrintsFrom); the result holds
// the categories for the export settings page and the preset's name. A
// refused file changes nothing; the presenter tells the user why.
QCoro::Task<OpenedExportPreset> getExportSettingsTemplate(Daw currentDaw, ExportDataModel &exportData,
                                                          EnginePresenter &presenter, FileDialogs &dialogs);

// The preset's name: the file name with every ".velto" removed.
QString presetNameOf(const QString &path);

} // namespace velto
