#include "core/models/record_json.h"

#include <limits>

namespace velto::field {

void typeError(const char *key, const char *expected)
{
    throw RecordFormatError(QStringLiteral("\"%1\" is not %2")
                                .arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}

const Json &object(const Json &j, const char *record)
{
    if (!j.is_object())
        throw RecordFormatError(QStringLiteral("%1: the JSON form is not a map")
                                    .arg(QString::fromUtf8(record)));
    return j;
}

const Json *find(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool isMissing(const Json &obj, const char *key) { return find(obj, key) == nullptr; }

QString text(const Json &obj, const char *key, const QString &fallback)
{
    auto v = optionalText(obj, key);
    return v ? *v : fallback;
}

std::optional<QString> optionalText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "a text");
    return QString::fromStdString(v->get<std::string>());
}

QString requiredText(const Json &obj, const char *key)
{
    auto v = optionalText(obj, key);
    if (!v)
        typeError(key, "a text");
    return *v;
}

bool flag(const Json &obj, const char *key, bool fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        typeError(key, "a flag");
    return v->get<bool>();
}

std::optional<qint64> optionalInteger(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18)) // NaN and values beyond 64 bits
            typeError(key, "an integer");
        return static_cast<qint64>(d);
    }
    if (v->is_number_unsigned()) {
        const auto u = v->get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            typeError(key, "an integer");
        return static_cast<qint64>(u);
    }
    if (!v->is_number_integer())
        typeError(key, "an integer");
    return v->get<qint64>();
}

qint64 integer(const Json &obj, const char *key, qint64 fallback)
{
    return optionalInteger(obj, key).value_or(fallback);
}

qint64 requiredInteger(const Json &obj, const char *key)
{
    auto v = optionalInteger(obj, key);
    if (!v)
        typeError(key, "an integer");
    return *v;
}

int int32(const Json &obj, const char *key, int fallback)
{
    auto v = optionalInteger(obj, key);
    if (!v)
        return fallback;
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        typeError(key, "a 32-bit integer");
    return int(*v);
}

quint32 argb(const Json &obj, const char *key, quint32 fallback)
{
    auto v = optionalInteger(obj, key);
    return v ? static_cast<quint32>(*v & 0xFFFFFFFF) : fallback;
}

quint32 requiredArgb(const Json &obj, const char *key)
{
    return static_cast<quint32>(requiredInteger(obj, key) & 0xFFFFFFFF);
}

double real(const Json &obj, const char *key, double fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    if (!v->is_number())
        typeError(key, "a number");
    return v->get<double>();
}

QStringList textList(const Json &obj, const char *key)
{
    QStringList out;
    const Json *v = find(obj, key);
    if (!v)
        return out;
    if (!v->is_array())
        typeError(key, "a list");
    for (const auto &e : *v) {
        if (!e.is_string())
            typeError(key, "a list of texts");
        out.push_back(QString::fromStdString(e.get<std::string>()));
    }
    return out;
}

Json map(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return Json::object();
    if (!v->is_object())
        typeError(key, "a map");
    return *v;
}

namespace {
const Json &emptyList()
{
    static const Json empty = Json::array();
    return empty;
}
} // namespace

const Json &list(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return emptyList();
    if (!v->is_array())
        typeError(key, "a list");
    return *v;
}

const Json &listValue(const Json &v, const char *what)
{
    if (v.is_null())
        return emptyList();
    if (!v.is_array())
        typeError(what, "a list");
    return v;
}

} // namespace velto::field
