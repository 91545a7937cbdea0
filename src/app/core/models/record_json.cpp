/*
 * Reads by key share one path: find turns an absent or null value into nullptr, a json conversion
 * checks the type, and typeError throws when that fails. The optional readers hold the conversion,
 * so the plain readers add a fallback to them and the required ones turn a missing value into the
 * same error. References and pointers handed out point into the caller's Json or into one static
 * empty list, so the Json passed in has to outlive them.
 */
#include "core/models/record_json.h"


namespace velto::field {

void typeError(const char *key, const char *expected)
{
    throw RecordFormatError(QStringLiteral("\"%1\" is not %2")
                                .arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}

const Json &object(const Json &j, const char *record)
{
    // The argument comes back by reference, so the check can stand alone as a guard or be chained.
    // A record reader calls it first, before looking up keys.
    if (!j.is_object())
        throw RecordFormatError(QStringLiteral("%1: the JSON form is not a map")
                                    .arg(QString::fromUtf8(record)));
    return j;
}

const Json *find(const Json &obj, const char *key)
{
    // An explicit null counts as absent, so {"name": null} and {} read alike in the functions
    // built on this one.
    const Json *v = json::member(obj, key);
    return v && !v->is_null() ? v : nullptr;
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
    auto t = json::asText(*v);
    // typeError throws and does not return, so an empty result here always means a missing value
    // and never a value of the wrong type.
    if (!t)
        typeError(key, "a text");
    return t;
}

QString requiredText(const Json &obj, const char *key)
{
    auto v = optionalText(obj, key);
    // Missing and null end in the same message as a wrong type, for example "id" is not a text.
    if (!v)
        typeError(key, "a text");
    return *v;
}

bool flag(const Json &obj, const char *key, bool fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    const auto b = json::asFlag(*v);
    if (!b)
        typeError(key, "a flag");
    return *b;
}

std::optional<qint64> optionalInteger(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    const auto i = json::asInteger(*v);
    if (!i)
        typeError(key, "an integer");
    return i;
}

qint64 integer(const Json &obj, const char *key, qint64 fallback)
{
    // value_or covers only the missing case; a value that cannot be read as an integer has already
    // thrown inside optionalInteger.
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
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    // Converts straight to 32 bits instead of narrowing a 64-bit result, so a number out of range
    // ends in the type error and is not wrapped.
    const auto i = json::asInt32(*v);
    if (!i)
        typeError(key, "a 32-bit integer");
    return *i;
}

quint32 argb(const Json &obj, const char *key, quint32 fallback)
{
    auto v = optionalInteger(obj, key);
    // The mask keeps the low 32 bits, so a colour stored as a signed number reads correctly:
    // -16777216 becomes 0xFF000000. Higher bits of a wider number are dropped without an error.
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
    const auto d = json::asNumber(*v);
    if (!d)
        typeError(key, "a number");
    return *d;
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
        auto t = json::asText(e);
        // One bad element rejects the whole list; the message names the key, not the position of
        // the element.
        if (!t)
            typeError(key, "a list of texts");
        out.push_back(std::move(*t));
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
    // Returns a copy, unlike list below, so the result stays valid after obj is gone.
    return *v;
}

namespace {
const Json &emptyList()
{
    // Static, so the reference returned for a missing list stays valid after the call. It is
    // shared by list and listValue, hence const.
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
    // There is no key here, so the caller's word takes the key's place in the message.
    if (!v.is_array())
        typeError(what, "a list");
    return v;
}

} // namespace velto::field
