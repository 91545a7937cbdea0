#pragma once

// The system's JSON is nlohmann::ordered_json: it keeps keys in the order
// they were written and tells -90 from -90.0. QString converts at this one
// boundary.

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

namespace velto::json {

inline QString toQString(const std::string &s) { return QString::fromStdString(s); }

// Compact text of a value, as QString.
inline QString dump(const Json &j) { return QString::fromStdString(j.dump()); }
inline QString dumpIndented(const Json &j) { return QString::fromStdString(j.dump(2)); }

// Parses text; throws nlohmann::json::parse_error on malformed input.
inline Json parse(const QString &text) { return Json::parse(text.toStdString()); }
inline Json parse(const QByteArray &bytes) { return Json::parse(bytes.begin(), bytes.end()); }

// Parses text; nullopt when it is not JSON.
inline std::optional<Json> tryParse(const QByteArray &bytes)
{
    Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}
inline std::optional<Json> tryParse(const QString &text) { return tryParse(text.toUtf8()); }

// Typed reads that give a fallback for a missing key or a value of another type.
inline QString stringOr(const Json &obj, const char *key, const QString &fallback = {})
{
    if (!obj.is_object())
        return fallback;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get<std::string>());
}
inline bool boolOr(const Json &obj, const char *key, bool fallback)
{
    if (!obj.is_object())
        return fallback;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_boolean())
        return fallback;
    return it->get<bool>();
}
inline qint64 intOr(const Json &obj, const char *key, qint64 fallback)
{
    if (!obj.is_object())
        return fallback;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return fallback;
    if (it->is_number_float())
        return static_cast<qint64>(it->get<double>());
    return it->get<qint64>();
}
inline double doubleOr(const Json &obj, const char *key, double fallback)
{
    if (!obj.is_object())
        return fallback;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return fallback;
    return it->get<double>();
}

} // namespace velto::json
