#pragma once

#include "core/utils/json.h"
#include "platform/preference_store.h"

#include <QString>
#include <optional>

// The keys of every persistent setting, each with its one value kind, its
// form and what a reader takes when the key is absent. That absent value is
// the setting's one default: the holders start with it (prefs::initial). Reads decode the
// stored value; a value that does not decode (another kind, text that is not
// the expected JSON) is logged and treated as absent for that key alone.
namespace velto::prefs {

// A key holding one plain value of the store (text, bool, double or int).
// Values are read as json::asText, asFlag, asNumber, asInteger or asInt32
// read them: a number that does not fit the key's type does not decode.
// `absent` is what a reader takes when the key is missing or its value does
// not decode; none means the reader leaves its own value alone.
// `initial`, when given, is what a holder starts with in place of `absent`
// (for keys that are written but not read back).
template <typename T>
struct Key {
    QString name;
    std::optional<T> absent;
    std::optional<T> initial = std::nullopt;
};
using TextKey = Key<QString>;
using BoolKey = Key<bool>;
using DoubleKey = Key<double>;
using IntKey = Key<qint64>;

// The value a holder of the setting starts with: the key's initial value,
// else its absent value. Only for keys that have one of them.
template <typename T>
T initial(const Key<T> &key)
{
    return key.initial ? *key.initial : *key.absent;
}
using Int32Key = Key<int>;

// A key holding JSON as text: indented by two blanks or compact, and always
// an array or always an object.
struct JsonKey {
    enum class Form { indented, compact };
    enum class Shape { array, object };
    QString name;
    Form form;
    Shape shape;
};

// The keys; their names and values are defined in preference_keys.cpp.

// Import settings.
extern const TextKey renamingStyle;
extern const TextKey importSettings;
extern const TextKey importSettingsLogic;
extern const TextKey clipRenameSettings;
extern const TextKey clipRenameSettingsLogic;
extern const TextKey trackRenameSettings;
extern const TextKey colorCodeSettings;
// Written on Confirm but never read back: the Logic Pro colour style returns
// only through import presets. The holder starts with "Color palette".
extern const TextKey colorCodeSettingsLogic;
extern const Int32Key trackHeight;
// The empty text when no preset is loaded; absent means no name at all.
extern const TextKey presetName;
extern const BoolKey isStripSilenceActive;
extern const BoolKey isStereoMonoActive;
extern const DoubleKey stripThreshold;
extern const DoubleKey stripDuration;
extern const DoubleKey clipStart;
extern const DoubleKey clipEnd;
extern const DoubleKey stripThresholdLogic;
extern const DoubleKey minimumTime;
extern const DoubleKey preAttack;
extern const DoubleKey postRelease;
// The three stereo-to-mono conversion rows; see readStereoMono().
extern const JsonKey stereoMono;
// Absent: nothing happens (no call to the holder).
extern const BoolKey crossFade;

// Categories, types and routing.
// Absent: the reader loads the category templates and stores them here.
extern const JsonKey classesConfigTest1;
extern const JsonKey customInstrumentTypes;
// Always written as an empty array; nobody reads it.
extern const JsonKey audioClasses;
extern const BoolKey isRoutingActive;
extern const BoolKey moveTracks;

// Export.
// {"categories": [...], "version": "export"}
extern const JsonKey exportCategories;
extern const JsonKey favoritePrints;
// The empty text means no token.
extern const TextKey zaridoToken;

// Application and account.
// Absent: the Accessibility check of the first start runs.
extern const BoolKey accessibility;
// Absent: the reader stores false.
extern const BoolKey isPreferencesSetTest;
extern const TextKey currentVersion;
// "Import" or "Export"; written, never read.
extern const TextKey currentModule;
extern const TextKey email;
extern const TextKey firstName;
extern const TextKey lastName;

// The counter of one marketing event ("import_clicked", ...), under the
// event's own name; an absent counter counts as 1.
IntKey marketingCounter(const QString &event);

// The stored value when present and decodable; none otherwise (a value that
// does not decode is logged).
std::optional<QString> stored(const TextKey &key, const PreferenceStore &store);
std::optional<bool> stored(const BoolKey &key, const PreferenceStore &store);
std::optional<double> stored(const DoubleKey &key, const PreferenceStore &store);
std::optional<qint64> stored(const IntKey &key, const PreferenceStore &store);
std::optional<int> stored(const Int32Key &key, const PreferenceStore &store);

// The stored value, else the key's absent value (which may be none).
template <typename T>
std::optional<T> read(const Key<T> &key, const PreferenceStore &store)
{
    if (auto v = stored(key, store))
        return v;
    return key.absent;
}

void write(const TextKey &key, const QString &value, PreferenceStore &store);
void write(const BoolKey &key, bool value, PreferenceStore &store);
void write(const DoubleKey &key, double value, PreferenceStore &store);
void write(const IntKey &key, qint64 value, PreferenceStore &store);
void write(const Int32Key &key, int value, PreferenceStore &store);

// The JSON held as text under the key, when present, parsable and of the
// key's shape; none otherwise (a value that does not decode is logged).
std::optional<Json> readJson(const JsonKey &key, const PreferenceStore &store);
// Stores the value as text in the key's form (indented or compact).
void writeJson(const JsonKey &key, const Json &value, PreferenceStore &store);

// Logs that the value under the key does not decode and that its default is
// taken instead. For callers that decode a key's JSON further.
void logUndecodable(const QString &key, const QString &why);

// The three initial stereo-to-mono rows, each {"title", "value", "options":
// [{"value", "label"}, ...]}.
Json defaultStereoMonoRows();
// The stored rows when they decode (an array of objects, each with a text
// "title" and a text "value"), else the three initial rows.
Json readStereoMono(const PreferenceStore &store);

} // namespace velto::prefs
