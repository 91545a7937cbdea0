#pragma once

// Names of the records' enumerations. Each enumeration specialises
// EnumNames with its type name and its value names in declaration order;
// the JSON form is the value name ("wav"), the text form the type name, a
// dot and the value name ("AudioFormat.wav").

#include "core/utils/json.h"

#include <QString>
#include <array>
#include <optional>

namespace velto {

template <typename E>
struct EnumNames; // static constexpr const char *type; static constexpr std::array names;

template <typename E>
QString enumName(E value)
{
    const auto i = static_cast<size_t>(value);
    const auto &names = EnumNames<E>::names;
    return QString::fromLatin1(i < names.size() ? names[i] : names[0]);
}

template <typename E>
QString enumText(E value)
{
    return QString::fromLatin1(EnumNames<E>::type) + QLatin1Char('.') + enumName(value);
}

// The value whose name equals `name` exactly; none for any other text.
template <typename E>
std::optional<E> enumFromName(const QString &name)
{
    const auto &names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

// The value named under `key`; a missing key, a value that is not text or
// a text that names no value gives `fallback`.
template <typename E>
E enumField(const Json &obj, const char *key, E fallback)
{
    if (!obj.is_object())
        return fallback;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return fallback;
    return enumFromName<E>(QString::fromStdString(it->template get<std::string>())).value_or(fallback);
}

} // namespace velto
