#include "core/utils/json.h"

#include <cmath>
#include <limits>

namespace velto::json {

namespace {

// Refuses nesting beyond maxDepth before the parser sees the text. Brackets
// inside strings do not count; malformed text is left to the parser.
void checkDepth(const char *begin, const char *end)
{
    int depth = 0;
    bool inString = false;
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p == end)
                    return;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                throw JsonDecodeError(QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth));
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
}

} // namespace

Json parse(const char *begin, const char *end)
{
    checkDepth(begin, end);
    try {
        return Json::parse(begin, end);
    } catch (const Json::exception &e) {
        // The parser's message quotes the bytes it last read; they may not be
        // UTF-8, and fromUtf8 replaces what is not.
        throw JsonDecodeError(QStringLiteral("Not readable as JSON: ") + QString::fromUtf8(e.what()));
    }
}

Json parse(const std::string &text) { return parse(text.data(), text.data() + text.size()); }
Json parse(const QByteArray &bytes) { return parse(bytes.constData(), bytes.constData() + bytes.size()); }
Json parse(const QString &text) { return parse(text.toUtf8()); }

std::optional<Json> tryParse(const std::string &text)
{
    try {
        return parse(text);
    } catch (const JsonDecodeError &) {
        return std::nullopt;
    }
}

std::optional<Json> tryParse(const QByteArray &bytes)
{
    try {
        return parse(bytes);
    } catch (const JsonDecodeError &) {
        return std::nullopt;
    }
}

std::optional<Json> tryParse(const QString &text) { return tryParse(text.toUtf8()); }

std::string dumpText(const Json &j, int indent)
{
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

QString textOf(const Json &j)
{
    return j.is_string() ? QString::fromStdString(j.get_ref<const std::string &>()) : dump(j);
}

std::optional<QString> asText(const Json &v)
{
    if (!v.is_string())
        return std::nullopt;
    return QString::fromStdString(v.get_ref<const std::string &>());
}

std::optional<bool> asFlag(const Json &v)
{
    if (!v.is_boolean())
        return std::nullopt;
    return v.get<bool>();
}

std::optional<double> asNumber(const Json &v)
{
    if (!v.is_number())
        return std::nullopt;
    return v.get<double>();
}

std::optional<qint64> integerOf(double d)
{
    // 2^63 is exact as a double; the range check also refuses NaN.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::trunc(d);
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> asInteger(const Json &v)
{
    if (v.is_number_unsigned()) {
        const auto u = v.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float())
        return integerOf(v.get<double>());
    return std::nullopt;
}

std::optional<int> asInt32(const Json &v)
{
    const auto i = asInteger(v);
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*i);
}

Json textValue(const QByteArray &bytes) { return Json(QString::fromUtf8(bytes).toStdString()); }
Json textValue(const std::string &bytes) { return textValue(QByteArray::fromStdString(bytes)); }

} // namespace velto::json
