/*
 * Saves the import settings and instrument categories as one JSON object and loads them back.
 * Saving waits for the user's path, then builds the document, writes it and names the preset.
 * Loading converts the categories before any setter runs, so an unreadable category leaves the
 * settings untouched. The scalar keys are then applied one at a time, each able to fail on its
 * own, and the categories go last. Both dialog operations are coroutines, so the objects passed to
 * them by reference have to outlive the wait.
 */
#include "features/settings/import_presets.h"

#include "core/logging/log.h"
#include "core/models/import_options.h"
#include "core/utils/errors.h"
#include "platform/file_dialogs.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velto {

namespace {

// Has no dot, unlike the ".velto" that the path handling below adds and removes.
const QString kExtension = QStringLiteral("velto");

QString text(const Json &document, const char *key)
{
    const auto it = document.find(key);
    if (it == document.end())
        throw VeltoError(QStringLiteral("the key is missing"));
    if (!it->is_string())
        throw VeltoError(QStringLiteral("not a text"));
    return json::toQString(it->get<std::string>());
}

bool flag(const Json &document, const char *key)
{
    const auto it = document.find(key);
    if (it == document.end())
        throw VeltoError(QStringLiteral("the key is missing"));
    if (!it->is_boolean())
        throw VeltoError(QStringLiteral("not a boolean"));
    return it->get<bool>();
}

// Accepts only numbers parsed as floating point: 5.0 passes, while a bare 5 is an integer and
// throws. The conversions to double in importPresetDocument() keep its values readable here.
double real(const Json &document, const char *key)
{
    const auto it = document.find(key);
    if (it == document.end())
        throw VeltoError(QStringLiteral("the key is missing"));
    if (!it->is_number_float())
        throw VeltoError(QStringLiteral("not a floating-point number"));
    return it->get<double>();
}

// Runs one key's read and store; a failure is logged and skipped.
template <typename F>
void guarded(const char *key, F &&apply)
{
    // The value is read before the setter is called, so a missing or mistyped key leaves that
    // setting as it was. A standard exception from the setter itself also ends here.
    try {
        apply();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error loading ") + QLatin1String(key) + QStringLiteral(": ") + errorText(e));
    }
}

} // namespace

// applyPresetFile() looks up these key spellings, "stripTreshold" included, so a changed key has
// to change in both places. A key named "version" must not be added, since readPresetFile() would
// then take the file for an export preset and it would not be applied.
Json importPresetDocument(const InstrumentNotifier &s, const InstrumentClassList &categories)
{
    Json doc = Json::object();
    doc["renamingStyle"] = s.renamingStyle();
    doc["importSettings"] = audioOperationSetting(s.importSettings());
    doc["importSettingsLogic"] = logicAudioOperationSetting(s.importSettingsLogic());
    doc["clipRenameSettings"] = renameOptionDigit(s.clipRenameSettings());
    doc["clipRenameSettingsLogic"] = renameOptionDigit(s.clipRenameSettingsLogic());
    doc["trackRenameSettings"] = trackRenamingSetting(s.trackRenameSettings());
    doc["isStripSilenceActive"] = s.isStripSilenceActive();
    doc["isStereoMonoActive"] = s.isStereoMonoActive();
    doc["stripTreshold"] = double(s.stripThreshold());
    doc["stripDuration"] = double(s.stripDuration());
    doc["clipStart"] = double(s.clipStart());
    doc["clipEnd"] = double(s.clipEnd());
    doc["instrument_classes"] = instrumentClassesToJson(categories);
    doc["colorCodeSettings"] = s.colorCodeSettings();
    doc["colorCodeSettingsLogic"] = s.colorCodeSettingsLogic();
    return doc;
}

// The match is case-sensitive: "/presets/Drums.velto" gives "Drums", but "Drums.VELTO" stays
// whole.
QString presetNameFromPath(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    name.remove(QStringLiteral(".velto"));
    return name;
}

// The kind starts as unusable and changes only when a check settles it, so the early returns need
// to set no more than the problem text.
PresetFile readPresetFile(const QByteArray &bytes)
{
    PresetFile file;
    const std::optional<Json> doc = json::tryParse(bytes);
    if (!doc) {
        file.problem = QStringLiteral("The file is not a preset: it does not hold valid JSON.");
        return file;
    }
    if (!doc->is_object()) {
        file.problem = QStringLiteral("The file is not a preset: it does not hold a JSON object.");
        return file;
    }
    // Comes before the category check, so an export preset without "instrument_classes" causes no
    // message.
    if (doc->contains("version")) {
        file.kind = PresetFile::Kind::exportPreset;
        return file;
    }
    const auto classes = doc->find("instrument_classes");
    if (classes == doc->end() || !classes->is_array()) {
        file.problem = QStringLiteral("The preset has no list of instrument categories (\"instrument_classes\").");
        return file;
    }
    for (std::size_t i = 0; i < classes->size(); ++i) {
        try {
            file.categories.append(InstrumentClass::fromJson((*classes)[i]));
        } catch (const std::exception &e) {
            // Categories read before the bad one are dropped, so the list is complete or empty.
            // The message counts from 1: a failure at index 2 is reported as category 3.
            file.categories.clear();
            file.problem = QStringLiteral("Category %1 of the preset cannot be read: %2").arg(i + 1).arg(errorText(e));
            return file;
        }
    }
    file.kind = PresetFile::Kind::importPreset;
    file.document = *doc;
    return file;
}

void applyPresetFile(const PresetFile &preset, const QString &path, InstrumentNotifier &s,
                     InstrumentClassNotifier &categories)
{
    // An export preset gets this far from applyChosenPreset() and ends here with nothing changed.
    if (preset.kind != PresetFile::Kind::importPreset)
        return;
    const Json &d = preset.document;
    guarded("clipRenameSettings",
            [&] { s.setClipRenameSettings(renameOptionFromSetting(text(d, "clipRenameSettings"))); });
    guarded("trackRenameSettings",
            [&] { s.setTrackRenameSettings(trackRenamingFromSetting(text(d, "trackRenameSettings"))); });
    guarded("isStripSilenceActive", [&] { s.setStripSilenceActive(flag(d, "isStripSilenceActive")); });
    guarded("isStereoMonoActive", [&] { s.setStereoMonoActive(flag(d, "isStereoMonoActive")); });
    guarded("stripTreshold", [&] { s.setStripThreshold(real(d, "stripTreshold")); });
    guarded("stripDuration", [&] { s.setStripDuration(real(d, "stripDuration")); });
    guarded("clipStart", [&] { s.setClipStart(real(d, "clipStart")); });
    guarded("clipEnd", [&] { s.setClipEnd(real(d, "clipEnd")); });
    guarded("colorCodeSettings", [&] { s.setColorCodeSetting(text(d, "colorCodeSettings")); });
    guarded("colorCodeSettingsLogic", [&] { s.setColorCodeSettingLogic(text(d, "colorCodeSettingsLogic")); });
    guarded("presetName", [&] { s.setPresetName(presetNameFromPath(path)); });
    // This call is outside guarded(), so an exception from it reaches the caller instead of the
    // log.
    categories.loadInstruments(preset.categories);
}

namespace {

// Writes the preset (".velto" added when missing) and then names it after
// the file; throws, naming nothing, when the file cannot be written.
void writePresetFile(InstrumentNotifier &settings, const InstrumentClassNotifier &categories, const QString &chosen)
{
    // The document is built after the dialog: what the holders hold now.
    const QByteArray bytes = json::dumpBytes(importPresetDocument(settings, categories.categories()));
    // The ending is added for the file only. The preset name comes from `chosen`, and "Drums" and
    // "Drums.velto" both give "Drums".
    QString path = chosen;
    if (!path.endsWith(QStringLiteral(".velto")))
        path += QStringLiteral(".velto");
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves an existing preset in place. A short write counts as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VeltoError(QStringLiteral("Could not write the preset file ") + path + QStringLiteral(": ") +
                         file.errorString());
    // Only a preset that is on disk gives its name to the box.
    settings.setPresetName(presetNameFromPath(chosen));
}

// Reads and applies the chosen file; the text for the user when it could
// not be used.
std::optional<QString> applyChosenPreset(InstrumentNotifier &settings, InstrumentClassNotifier &categories,
                                         const QString &chosen)
{
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file cannot be read: ") + file.errorString();
    const PresetFile preset = readPresetFile(file.readAll());
    // Only an unusable file produces text for the user. An export preset passes on and comes back
    // as no problem.
    if (preset.kind == PresetFile::Kind::unusable) {
        logDebug(QStringLiteral("Preset not loaded: ") + preset.problem);
        return preset.problem;
    }
    applyPresetFile(preset, chosen, settings, categories);
    return std::nullopt;
}

} // namespace

// presetName is taken by value and the dialog's arguments are named locals, so they live in the
// coroutine frame until the dialog answers. An exception from writePresetFile() reaches whoever
// awaits the task.
QCoro::Task<void> saveSettingsToFile(InstrumentNotifier &settings, const InstrumentClassNotifier &categories,
                                     FileDialogs &dialogs, std::optional<QString> presetName)
{
    const QString proposed = presetName.value_or(QString());
    const QStringList extensions{kExtension};
    const std::optional<QString> chosen = co_await dialogs.saveFile(proposed, extensions);
    if (chosen)
        writePresetFile(settings, categories, *chosen);
}

QCoro::Task<std::optional<QString>> loadSettingsFromFile(InstrumentNotifier &settings,
                                                         InstrumentClassNotifier &categories, FileDialogs &dialogs)
{
    const QStringList extensions{kExtension};
    const std::optional<QString> chosen = co_await dialogs.pickFile(extensions);
    // Cancelling gives the same empty result as a preset that was applied, so the caller cannot
    // tell the two apart by it.
    if (!chosen)
        co_return std::nullopt;
    const std::optional<QString> problem = applyChosenPreset(settings, categories, *chosen);
    co_return problem;
}

} // namespace velto
