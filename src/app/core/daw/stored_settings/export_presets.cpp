/*
 * Writes the export categories and favourite prints to a preset file the user picks, and reads
 * such a file back. Saving throws when the file cannot be written, while opening reports a bad
 * file as a refusal text in its result. getExportSettingsTemplate shows that refusal or applies
 * the favourites; the categories are only handed back for the caller to apply.
 */
#include "core/daw/stored_settings/export_presets.h"

#include "core/daw/engine_presenter.h"
#include "core/daw/stored_settings/favorite_prints.h"
#include "core/daw/stored_settings/settings_persistence.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/file_dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velto {

namespace {
const QString kNotAPreset = QStringLiteral("This file is not an export preset.");
const QString kUnreadable = QStringLiteral("The preset file could not be read: ");
} // namespace

QString presetNameOf(const QString &path)
{
    // Removes the extension wherever it occurs in the file name, not only at the end.
    return QFileInfo(path).fileName().remove(kPresetExtension);
}

Json exportPresetDocument(const ExportLocalData &categories, const ExportDataModel &exportData)
{
    Json doc = exportCategoriesDocument(categories);
    Json favorites = Json::array();
    for (const auto &print : exportData.prints())
        if (print.favorite)
            favorites.push_back(print.toJson());
    // Written even when no print is a favourite, so an empty list can be told from a document
    // without the key.
    doc["favoritePrints"] = std::move(favorites);
    return doc;
}

QCoro::Task<std::optional<QString>> saveExportSettingsTemplate(ExportLocalData categories, ExportDataModel exportData,
                                                               std::optional<QString> presetName,
                                                               FileDialogs &dialogs)
{
    const Json doc = exportPresetDocument(categories, exportData);
    const QStringList extensions{QStringLiteral("velto")};
    const QString suggested = presetName.value_or(QString());
    const std::optional<QString> chosen = co_await dialogs.saveFile(suggested, extensions);
    if (!chosen)
        co_return std::nullopt;
    QString path = *chosen;
    if (!path.endsWith(kPresetExtension))
        path += kPresetExtension;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing preset as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json::dumpBytes(doc)) < 0 || !file.commit())
        throw VeltoError(QStringLiteral("Could not write the preset ") + path + QStringLiteral(": ")
                         + file.errorString());
    co_return presetNameOf(*chosen);
}

QCoro::Task<OpenedExportPreset> openExportPreset(FileDialogs &dialogs)
{
    OpenedExportPreset out;
    const QStringList extensions{QStringLiteral("velto")};
    const std::optional<QString> path = co_await dialogs.pickFile(extensions);
    // A cancelled dialog gives a result with neither name nor refusal, so no notice follows.
    if (!path)
        co_return out;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.refusal = kUnreadable + file.errorString();
        co_return out;
    }
    const auto doc = json::tryParse(file.readAll());
    if (!doc || !doc->is_object()) {
        out.refusal = kUnreadable + QStringLiteral("it holds no JSON object.");
        co_return out;
    }
    if (!doc->contains("version")) {
        out.refusal = kNotAPreset;
        co_return out;
    }
    try {
        out.categories = exportCategoriesFromDocument(*doc);
    } catch (const std::exception &e) {
        out.refusal = kUnreadable + errorText(e);
        co_return out;
    }
    // Set only once every check has passed, so a refused file never carries a name.
    out.presetName = presetNameOf(*path);
    // Without the key this stays none, and the caller's current favourites are left alone.
    if (doc->contains("favoritePrints"))
        out.favoritePrints = json::dump((*doc)["favoritePrints"]);
    co_return out;
}

QCoro::Task<OpenedExportPreset> getExportSettingsTemplate(Daw currentDaw, ExportDataModel &exportData,
                                                          EnginePresenter &presenter, FileDialogs &dialogs)
{
    // The model, presenter and dialogs are held by reference across this wait and must outlive it.
    OpenedExportPreset opened = co_await openExportPreset(dialogs);
    if (opened.refusal) {
        logDebug(QStringLiteral("Export preset refused: ") + *opened.refusal);
        const QString message = *opened.refusal;
        co_await presenter.showNotice(kPresetNoticeTitle, message);
    } else if (opened.favoritePrints)
        getFavoritePrintsFrom(currentDaw, exportData, *opened.favoritePrints);
    co_return opened;
}

} // namespace velto
