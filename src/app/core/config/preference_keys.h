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

// Import settings.
inline const TextKey renamingStyle{QStringLiteral("renamingStyle"), QStringLiteral("3")};
inline const TextKey importSettings{QStringLiteral("importSettings"), QStringLiteral("1")};
inline const TextKey importSettingsLogic{QStringLiteral("importSettingsLogic"), QStringLiteral("1")};
inline const TextKey clipRenameSettings{QStringLiteral("clipRenameSettings"), QStringLiteral("1")};
inline const TextKey clipRenameSettingsLogic{QStringLiteral("clipRenameSettingsLogic"), QStringLiteral("1")};
inline const TextKey trackRenameSettings{QStringLiteral("trackRenameSettings"), QStringLiteral("1")};
inline const TextKey colorCodeSettings{QStringLiteral("colorCodeSettings"), QStringLiteral("Color palette")};
// Written on Confirm but never read back: the Logic Pro colour style returns
// only through import presets. The holder starts with "Color palette".
inline const TextKey colorCodeSettingsLogic{QStringLiteral("colorCodeSettingsLogic"), std::nullopt,
                                            QStringLiteral("Color palette")};
inline const Int32Key trackHeight{QStringLiteral("trackHeight"), 2};
// The empty text when no preset is loaded; absent means no name at all.
inline const TextKey presetName{QStringLiteral("presetName"), std::nullopt};
inline const BoolKey isStripSilenceActive{QStringLiteral("isStripSilenceActive"), true};
inline const BoolKey isStereoMonoActive{QStringLiteral("isStereoMonoActive"), true};
inline const DoubleKey stripThreshold{QStringLiteral("stripTreshold"), -90.0};
inline const DoubleKey stripDuration{QStringLiteral("stripDuration"), 4000.0};
inline const DoubleKey clipStart{QStringLiteral("clipStart"), 336.0};
inline const DoubleKey clipEnd{QStringLiteral("clipEnd"), 336.0};
inline const DoubleKey stripThresholdLogic{QStringLiteral("stripTresholdLogic"), -80.0};
inline const DoubleKey minimumTime{QStringLiteral("minimunTime"), 1.5};
inline const DoubleKey preAttack{QStringLiteral("preAttack"), 0.25};
inline const DoubleKey postRelease{QStringLiteral("postRelease"), 0.5};
// The three stereo-to-mono conversion rows; see readStereoMono().
inline const JsonKey stereoMono{QStringLiteral("stereoMono"), JsonKey::Form::indented, JsonKey::Shape::array};
// Absent: nothing happens (no call to the holder).
inline const BoolKey crossFade{QStringLiteral("crossFade"), std::nullopt};

// Categories, types and routing.
// Absent: the reader loads the category templates and stores them here.
inline const JsonKey classesConfigTest1{QStringLiteral("classesConfigTest1"), JsonKey::Form::indented,
                                        JsonKey::Shape::array};
inline const JsonKey customInstrumentTypes{QStringLiteral("custom_instrument_types"), JsonKey::Form::compact,
                                           JsonKey::Shape::array};
// Always written as an empty array; nobody reads it.
inline const JsonKey audioClasses{QStringLiteral("audioClasses"), JsonKey::Form::indented, JsonKey::Shape::array};
inline const BoolKey isRoutingActive{QStringLiteral("isRoutingActive"), false};
inline const BoolKey moveTracks{QStringLiteral("moveTracks"), false};

// Export.
// {"categories": [...], "version": "export"}
inline const JsonKey exportCategories{QStringLiteral("export_categories"), JsonKey::Form::compact,
                                      JsonKey::Shape::object};
inline const JsonKey favoritePrints{QStringLiteral("favoritePrints"), JsonKey::Form::compact, JsonKey::Shape::array};
// The empty text means no token.
inline const TextKey zaridoToken{QStringLiteral("zarido_token"), std::nullopt};

// Application and account.
// Absent: the Accessibility check of the first start runs.
inline const BoolKey accessibility{QStringLiteral("accessibility"), false};
// Absent: the reader stores false.
inline const BoolKey isPreferencesSetTest{QStringLiteral("isPreferencesSetTest"), std::nullopt};
inline const TextKey currentVersion{QStringLiteral("currentVersion"), std::nullopt};
// "Import" or "Export"; written, never read.
inline const TextKey currentModule{QStringLiteral("currentModule"), std::nullopt};
inline const TextKey email{QStringLiteral("email"), QString()};
inline const TextKey firstName{QStringLiteral("first_name"), std::nullopt};
inline const TextKey lastName{QStringLiteral("last_name"), std::nullopt};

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
