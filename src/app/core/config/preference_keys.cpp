/*
 * Defines the preference keys with their stored names and defaults, and moves their values in and
 * out of a PreferenceStore. Plain values are read through decodeStored, while JSON is kept as text
 * in a string entry and read through readJson. Both give nullopt silently for an absent entry and
 * log one they can't decode before giving nullopt. The stored overloads don't apply a key's
 * default, which is left to their caller; readStereoMono is the reader that substitutes default
 * rows itself.
 */
#include "core/config/preference_keys.h"

#include "core/logging/log.h"


namespace velto::prefs {

// One definition of each key here, not one per user of the header: every
// file that includes it would otherwise carry and run its own initialiser.
const TextKey renamingStyle{QStringLiteral("renamingStyle"), QStringLiteral("3")};
const TextKey importSettings{QStringLiteral("importSettings"), QStringLiteral("1")};
const TextKey importSettingsLogic{QStringLiteral("importSettingsLogic"), QStringLiteral("1")};
const TextKey clipRenameSettings{QStringLiteral("clipRenameSettings"), QStringLiteral("1")};
const TextKey clipRenameSettingsLogic{QStringLiteral("clipRenameSettingsLogic"), QStringLiteral("1")};
const TextKey trackRenameSettings{QStringLiteral("trackRenameSettings"), QStringLiteral("1")};
const TextKey colorCodeSettings{QStringLiteral("colorCodeSettings"), QStringLiteral("Color palette")};
const TextKey colorCodeSettingsLogic{QStringLiteral("colorCodeSettingsLogic"), std::nullopt,
                                     QStringLiteral("Color palette")};
const Int32Key trackHeight{QStringLiteral("trackHeight"), 2};
const TextKey presetName{QStringLiteral("presetName"), std::nullopt};
const BoolKey isStripSilenceActive{QStringLiteral("isStripSilenceActive"), true};
const BoolKey isStereoMonoActive{QStringLiteral("isStereoMonoActive"), true};
// The quoted text, not the variable's name, is what the store is asked for. Changing its spelling
// would leave values already saved under it unread.
const DoubleKey stripThreshold{QStringLiteral("stripTreshold"), -90.0};
const DoubleKey stripDuration{QStringLiteral("stripDuration"), 4000.0};
const DoubleKey clipStart{QStringLiteral("clipStart"), 336.0};
const DoubleKey clipEnd{QStringLiteral("clipEnd"), 336.0};
const DoubleKey stripThresholdLogic{QStringLiteral("stripTresholdLogic"), -80.0};
const DoubleKey minimumTime{QStringLiteral("minimunTime"), 1.5};
const DoubleKey preAttack{QStringLiteral("preAttack"), 0.25};
const DoubleKey postRelease{QStringLiteral("postRelease"), 0.5};
// Of the two settings of a JSON key, the form matters only to writeJson, which picks the text
// layout by it, and the shape only to readJson, which refuses a value of the other kind.
const JsonKey stereoMono{QStringLiteral("stereoMono"), JsonKey::Form::indented, JsonKey::Shape::array};
const BoolKey crossFade{QStringLiteral("crossFade"), std::nullopt};
const JsonKey classesConfigTest1{QStringLiteral("classesConfigTest1"), JsonKey::Form::indented,
                                 JsonKey::Shape::array};
const JsonKey customInstrumentTypes{QStringLiteral("custom_instrument_types"), JsonKey::Form::compact,
                                    JsonKey::Shape::array};
const JsonKey audioClasses{QStringLiteral("audioClasses"), JsonKey::Form::indented, JsonKey::Shape::array};
const BoolKey isRoutingActive{QStringLiteral("isRoutingActive"), false};
const BoolKey moveTracks{QStringLiteral("moveTracks"), false};
const JsonKey exportCategories{QStringLiteral("export_categories"), JsonKey::Form::compact,
                               JsonKey::Shape::object};
const JsonKey favoritePrints{QStringLiteral("favoritePrints"), JsonKey::Form::compact, JsonKey::Shape::array};
const TextKey zaridoToken{QStringLiteral("zarido_token"), std::nullopt};
const BoolKey accessibility{QStringLiteral("accessibility"), false};
const BoolKey isPreferencesSetTest{QStringLiteral("isPreferencesSetTest"), std::nullopt};
const TextKey currentVersion{QStringLiteral("currentVersion"), std::nullopt};
const TextKey currentModule{QStringLiteral("currentModule"), std::nullopt};
const TextKey email{QStringLiteral("email"), QString()};
const TextKey firstName{QStringLiteral("first_name"), std::nullopt};
const TextKey lastName{QStringLiteral("last_name"), std::nullopt};

namespace {

const char *typeName(const Json &v)
{
    return v.type_name();
}

// Shared body of the stored overloads. The return type is taken from the decoder, which must
// therefore return an optional: the result is tested for emptiness and nullopt is returned in its
// place when the entry is absent.
template <typename Decode>
auto decodeStored(const QString &key, const PreferenceStore &store, const char *expected, Decode decode)
    -> decltype(decode(Json()))
{
    const auto value = store.value(key);
    // An entry that was never written is a normal state, so it is not logged; only a present value
    // that the decoder refuses is.
    if (!value)
        return std::nullopt;
    auto decoded = decode(*value);
    if (!decoded)
        logUndecodable(key, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected),
                                                                       QLatin1String(typeName(*value))));
    return decoded;
}

} // namespace

// Only writes the debug message. Falling back to the default is up to the code that receives the
// nullopt, or to readStereoMono for its rows.
void logUndecodable(const QString &key, const QString &why)
{
    logDebug(QStringLiteral("Preference \"%1\" could not be read (%2); using its default").arg(key, why));
}

// The event's text becomes the store name unchanged, with no prefix, so an event named like one of
// the keys above would share that key's entry.
IntKey marketingCounter(const QString &event)
{
    return IntKey{event, 1};
}

std::optional<QString> stored(const TextKey &key, const PreferenceStore &store)
{
    return decodeStored(key.name, store, "text", json::asText);
}

std::optional<bool> stored(const BoolKey &key, const PreferenceStore &store)
{
    return decodeStored(key.name, store, "a bool", json::asFlag);
}

std::optional<double> stored(const DoubleKey &key, const PreferenceStore &store)
{
    return decodeStored(key.name, store, "a number", json::asNumber);
}

std::optional<qint64> stored(const IntKey &key, const PreferenceStore &store)
{
    return decodeStored(key.name, store, "a 64-bit integer", json::asInteger);
}

std::optional<int> stored(const Int32Key &key, const PreferenceStore &store)
{
    return decodeStored(key.name, store, "a 32-bit integer", json::asInt32);
}

void write(const TextKey &key, const QString &value, PreferenceStore &store)
{
    store.setString(key.name, value);
}

void write(const BoolKey &key, bool value, PreferenceStore &store)
{
    store.setBool(key.name, value);
}

void write(const DoubleKey &key, double value, PreferenceStore &store)
{
    store.setDouble(key.name, value);
}

void write(const IntKey &key, qint64 value, PreferenceStore &store)
{
    store.setInt(key.name, value);
}

// Both integer kinds are written through setInt. They differ on reading, where the key's type
// selects the 32-bit or the 64-bit decoder.
void write(const Int32Key &key, int value, PreferenceStore &store)
{
    store.setInt(key.name, value);
}

// Checks in a fixed order, since each step relies on the one before: the entry must be a string,
// the string must parse, and the parsed value must have the key's shape. For favoritePrints, the
// text {} parses but is an object where an array is wanted, so it is logged and gives nullopt. The
// text [] passes and comes back as an empty array, which differs from an absent entry.
std::optional<Json> readJson(const JsonKey &key, const PreferenceStore &store)
{
    const auto value = store.value(key.name);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        logUndecodable(key.name, QStringLiteral("expected JSON text, found %1").arg(QLatin1String(typeName(*value))));
        return std::nullopt;
    }
    auto parsed = json::tryParse(QString::fromStdString(value->get<std::string>()));
    if (!parsed) {
        logUndecodable(key.name, QStringLiteral("the text is not JSON"));
        return std::nullopt;
    }
    const bool wantArray = key.shape == JsonKey::Shape::array;
    if (wantArray ? !parsed->is_array() : !parsed->is_object()) {
        logUndecodable(key.name, QStringLiteral("expected a JSON %1, found %2")
                                     .arg(wantArray ? QStringLiteral("array") : QStringLiteral("object"),
                                          QLatin1String(typeName(*parsed))));
        return std::nullopt;
    }
    return parsed;
}

// The shape isn't checked here, so the caller must pass an array or object as the key declares;
// readJson would refuse anything else at the next read.
void writeJson(const JsonKey &key, const Json &value, PreferenceStore &store)
{
    store.setString(key.name, key.form == JsonKey::Form::indented ? json::dumpIndented(value) : json::dump(value));
}

// Builds the rows anew at each call, so a caller may change its result freely. Each row starts
// with "2", the converting option, selected. The values are texts rather than numbers because
// readStereoMono accepts only text there.
Json defaultStereoMonoRows()
{
    auto row = [](const char *title, const char *convertLabel) {
        Json options = Json::array();
        // A braced list of pairs that each begin with a string becomes a JSON object, so this
        // appends one option with two members.
        options.push_back(Json{{"value", "1"}, {"label", "No Conversion"}});
        options.push_back(Json{{"value", "2"}, {"label", convertLabel}});
        Json r = Json::object();
        r["title"] = title;
        r["value"] = "2";
        r["options"] = std::move(options);
        return r;
    };
    Json rows = Json::array();
    rows.push_back(row("Stereo file, mono content", "Convert to Mono"));
    rows.push_back(row("Stereo file, hard-panned L", "Convert to Mono, Left Channel"));
    rows.push_back(row("Stereo file, hard-panned R", "Convert to Mono, Right Channel"));
    return rows;
}

// Accepts the stored rows all together or not at all: if two rows are good and the third has the
// number 2 as its value, all three are replaced by the defaults. An empty array has no row to fail
// and is returned empty. The "options" member isn't checked, so users of the rows can't rely on
// it.
Json readStereoMono(const PreferenceStore &store)
{
    auto rows = readJson(stereoMono, store);
    if (!rows)
        return defaultStereoMonoRows();
    for (const auto &row : *rows) {
        // The order of the tests matters: row is const, and indexing a const JSON object with a
        // missing name is undefined, so contains must come before each lookup and is_object before
        // both.
        const bool ok = row.is_object() && row.contains("title") && row["title"].is_string()
                        && row.contains("value") && row["value"].is_string();
        if (!ok) {
            logUndecodable(stereoMono.name, QStringLiteral("a row lacks a text \"title\" or \"value\""));
            return defaultStereoMonoRows();
        }
    }
    return *rows;
}

} // namespace velto::prefs
