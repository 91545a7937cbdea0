#pragma once

// Import-settings preset files (".velto"): the naming, import, strip-silence
// and colour settings and the instrument categories in one JSON object.
// Export presets share the extension and carry the key "version".

#include "core/models/instrument_class.h"
#include "core/utils/json.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class FileDialogs;
class InstrumentClassNotifier;
class InstrumentNotifier;

// The preset of the holders, keys in file order; the four strip-silence
// values always as floating-point numbers.
Json importPresetDocument(const InstrumentNotifier &settings, const InstrumentClassList &categories);

// The preset name of a file: its last path component with every ".velto"
// taken out.
QString presetNameFromPath(const QString &path);

// A preset file read and checked as a whole before anything is applied.
struct PresetFile {
    enum class Kind {
        importPreset, // applied by applyPresetFile
        exportPreset, // has "version": ignored without a word
        unusable,     // `problem` says why; nothing is applied
    };
    Kind kind = Kind::unusable;
    QString problem;
    Json document;
    InstrumentClassList categories;
};
PresetFile readPresetFile(const QByteArray &bytes);

// Applies an import preset: the scalar keys one by one ("Error loading
// <key>: ..." in the debug log for a key that is missing or of another
// type, the others still apply), the preset name from the path, then the
// categories (a repeated id gets a "-N" suffix). Renaming style and the
// import options other than clip renaming stay as they are.
void applyPresetFile(const PresetFile &preset, const QString &path, InstrumentNotifier &settings,
                     InstrumentClassNotifier &categories);

// "Save preset" and "Save preset as": asks for a path (proposing the name
// when given and not empty), writes the file (".velto" added when missing),
// then names the preset after the file. Cancelled: nothing changes. A
// failed write throws and leaves the name as it was.
QCoro::Task<void> saveSettingsToFile(InstrumentNotifier &settings, const InstrumentClassNotifier &categories,
                                     FileDialogs &dialogs, std::optional<QString> presetName = std::nullopt);

// "Open file": asks for one ".velto" file and applies it. Returns the text
// to show the user when the file could not be used (nothing changed then);
// none when it was applied, ignored or the dialog cancelled.
QCoro::Task<std::optional<QString>> loadSettingsFromFile(InstrumentNotifier &settings,
                                                         InstrumentClassNotifier &categories, FileDialogs &dialogs);

} // namespace velto
