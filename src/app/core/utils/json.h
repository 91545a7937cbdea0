#pragma once

// The system's JSON is nlohmann::ordered_json: it keeps keys in the order
// they were written and tells -90 from -90.0. QString converts at this one
// boundary.

#include "core/utils/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace velto {
using Json = nlohmann::ordered_json;
}

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json &j, const QString &s) { j = s.toStdString(); }
    static void to_json(json &j, const QString &s) { j = s.toStdString(); }
    template <typename BasicJson>
    static void from_json(const BasicJson &j, QString &s)
    {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
template <>
struct adl_serializer<QStringList> {
    template <typename BasicJson>
    static void to_json(BasicJson &j, const QStringList &list)
    {
        j = BasicJson::array();
        for (const auto &s : list)
            j.push_back(s.toStdString());
    }
    template <typename BasicJson>
    static void from_json(const BasicJson &j, QStringList &list)
    {
        list.clear();
        for (const auto &e : j)
            list.push_back(QString::fromStdString(e.template get<std::string>()));
    }
};
} // namespace nlohmann

namespace velto {

// Text from outside (a peer's reply, a file, a stored value) that is not
// JSON: malformed, nested deeper than json::maxDepth, or with a string that
// is not UTF-8.
class JsonDecodeError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

} // namespace velto

namespace velto::json {

// Arrays and objects nested deeper than this are refused: reading and
// writing JSON recurse once per level.
inline constexpr int maxDepth = 128;

inline QString toQString(const std::string &s) { return QString::fromStdString(s); }

// The one way text from outside becomes JSON. Throws JsonDecodeError.
Json parse(const char *begin, const char *end);
Json parse(const std::string &text);
Json parse(const QByteArray &bytes);
Json parse(const QString &text);

// As parse; nullopt where parse throws.
std::optional<Json> tryParse(const std::string &text);
std::optional<Json> tryParse(const QByteArray &bytes);
std::optional<Json> tryParse(const QString &text);

// The text of a value, compact (indent -1) or indented; a string holding
// bytes that are not UTF-8 is written with U+FFFD in their place.
std::string dumpText(const Json &j, int indent = -1);
inline QString dump(const Json &j) { return QString::fromStdString(dumpText(j)); }
inline QString dumpIndented(const Json &j) { return QString::fromStdString(dumpText(j, 2)); }
inline QByteArray dumpBytes(const Json &j, int indent = -1) { return QByteArray::fromStdString(dumpText(j, indent)); }
// A string's own text; any other value (null included) as its compact dump.
QString textOf(const Json &j);

// A JSON string of bytes from outside (a reply body, process output): bytes
// that are not UTF-8 become U+FFFD.
Json textValue(const QByteArray &bytes);
Json textValue(const std::string &bytes);

// The one reading of JSON values, shared by records, preferences and
// replies. Numbers: an integer is read from a JSON integer or from a real,
// which is cut towards zero (2.0 and 2.7 both read 2); a value that does not
// fit the type read (beyond 64 or 32 bits, NaN) is no value, never a wrapped
// one. None means absent, null or of another kind.
std::optional<QString> asText(const Json &v);
std::optional<bool> asFlag(const Json &v);
std::optional<double> asNumber(const Json &v);
std::optional<qint64> asInteger(const Json &v);
std::optional<int> asInt32(const Json &v);

// A real cut towards zero, when the result fits in 64 bits.
std::optional<qint64> integerOf(double d);

// The value under `key` of a map; nullptr when `obj` is no map or the key is
// absent.
inline const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Lenient reads of a reply's fields: the fallback for a missing key or a
// value of another kind.
inline QString stringOr(const Json &obj, const char *key, const QString &fallback = {})
{
    const Json *v = member(obj, key);
    return v ? asText(*v).value_or(fallback) : fallback;
}
inline bool boolOr(const Json &obj, const char *key, bool fallback)
{
    const Json *v = member(obj, key);
    return v ? asFlag(*v).value_or(fallback) : fallback;
}
inline qint64 intOr(const Json &obj, const char *key, qint64 fallback)
{
    const Json *v = member(obj, key);
    return v ? asInteger(*v).value_or(fallback) : fallback;
}
inline double doubleOr(const Json &obj, const char *key, double fallback)
{
    const Json *v = member(obj, key);
    return v ? asNumber(*v).value_or(fallback) : fallback;
}

} // namespace velto::json
