/*
 * Turns text from outside into Json and reads values back as plain types, giving nothing where the
 * kind or range does not fit. The parse overloads end in the pointer pair form, which feeds the
 * parser's events to a LinearBuilder. The builder keeps a stack of open containers: a key picks a
 * slot in the top object, the next value fills it, and a container's end pops it. A refusal is a
 * false return with an error text, which parse throws as a JsonDecodeError and tryParse turns into
 * nullopt.
 */
#include "core/utils/json.h"
#include "core/utils/json_limits.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::json {

namespace {

// Builds the document from the parser's events in time linear in its size.
// The parser's own builder finds each key of an object by a walk through
// the keys before it (an ordered map is a list), which makes an object of
// n keys cost n^2/2 comparisons; here an object past a few keys gets a hash
// index of its keys. A repeated key keeps its first place and takes the
// last value, as the parser's own builder does. Nesting deeper than
// maxDepth and objects over maxMembers keys are refused.
class LinearBuilder {
public:
    explicit LinearBuilder(Json &root) : m_root(root) {}

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool v) { return place(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return place(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return place(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string &) { return place(Json(v)); }
    bool string(std::string &v) { return place(Json(std::move(v))); }
    bool binary(Json::binary_t &v) { return place(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object()
    {
        m_stack.pop_back();
        return true;
    }
    bool end_array()
    {
        m_stack.pop_back();
        return true;
    }

    bool key(std::string &name)
    {
        Frame &frame = m_stack.back();
        // The object is used as its underlying vector, since the map's own insertion would walk
        // the keys once more.
        auto &members = static_cast<Members &>(frame.value->get_ref<Json::object_t &>());
        if (std::optional<size_t> at = frame.find(members, name)) {
            m_slot = &members[*at].second;
            *m_slot = Json();
            return true;
        }
        // Checked after the look-up, so a full object still takes a repeated key: at 10,000
        // members a new name is refused, a known one gets its new value.
        if (members.size() >= size_t(maxMembers)) {
            m_error = QStringLiteral("JSON object with more than %1 keys").arg(maxMembers);
            return false;
        }
        // Must come before emplace_back: it takes members.size() as the new key's place, and the
        // next line moves the name away.
        frame.remember(members, name);
        members.emplace_back(std::move(name), Json());
        m_slot = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        // The parser's message quotes the bytes it last read; they may not
        // be UTF-8, and fromUtf8 replaces what is not.
        m_error = QStringLiteral("Not readable as JSON: ") + QString::fromUtf8(e.what());
        return false;
    }

    const QString &error() const { return m_error; }

private:
    using Members = Json::object_t::Container;

    struct Frame {
        // Points at the open container inside the tree. It stays valid because a parent gets no
        // new element while its child is open, and growth of the stack does not move the tree.
        Json *value = nullptr;
        // Key -> place, made once the object has more than kLinearKeys keys.
        std::unordered_map<std::string, size_t> index;

        static constexpr size_t kLinearKeys = 8;

        std::optional<size_t> find(const Members &members, const std::string &name) const
        {
            if (members.size() <= kLinearKeys) {
                for (size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == name)
                        return i;
                return std::nullopt;
            }
            const auto it = index.find(name);
            return it == index.end() ? std::nullopt : std::optional<size_t>(it->second);
        }
        // At eight members the ninth is on its way, so the eight present are indexed first and the
        // new key gets place 8. The index is therefore complete when find turns to it, at nine
        // members.
        void remember(const Members &members, const std::string &name)
        {
            if (members.size() < kLinearKeys)
                return;
            if (index.empty())
                for (size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
            index.emplace(name, members.size());
        }
    };

    Json *put(Json &&value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &container = *m_stack.back().value;
        if (container.is_array()) {
            auto &items = container.get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }
    bool place(Json &&value)
    {
        put(std::move(value));
        return true;
    }
    bool open(Json &&empty)
    {
        // The stack does not yet count this container, so level 128 is accepted and level 129 is
        // refused before it is stored.
        if (m_stack.size() >= size_t(maxDepth)) {
            m_error = QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth);
            return false;
        }
        Json *value = put(std::move(empty));
        m_stack.push_back(Frame{value, {}});
        return true;
    }

    Json &m_root;
    std::vector<Frame> m_stack;
    Json *m_slot = nullptr;
    QString m_error;
};

} // namespace

Json parse(const char *begin, const char *end)
{
    Json root;
    LinearBuilder builder(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(begin, end, &builder);
    } catch (const Json::exception &e) {
        throw JsonDecodeError(QStringLiteral("Not readable as JSON: ") + QString::fromUtf8(e.what()));
    }
    if (!ok)
        throw JsonDecodeError(builder.error().isEmpty() ? QStringLiteral("Not readable as JSON") : builder.error());
    return root;
}

Json parse(const std::string &text) { return parse(text.data(), text.data() + text.size()); }
Json parse(const QByteArray &bytes) { return parse(bytes.constData(), bytes.constData() + bytes.size()); }
Json parse(const QString &text) { return parse(text.toUtf8()); }

std::optional<Json> tryParse(const std::string &text)
{
    // Only a refusal of the text becomes nullopt; another exception, such as std::bad_alloc,
    // passes through.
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
    // With the default strict handler dump would throw on a string that is not UTF-8. The false
    // leaves non-ASCII characters unescaped.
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
    // The cut comes before the check, so -2.7 gives -2. The bounds differ because -2^63 fits in a
    // qint64 and 2^63 does not; the largest qint64 is no usable bound, as it rounds up to 2^63 as
    // a double.
    const double whole = std::trunc(d);
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> asInteger(const Json &v)
{
    // Unsigned comes first because is_number_integer is true for unsigned values as well, and
    // reading those as qint64 would wrap: 2^63 would turn into -2^63.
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
    // Goes through 64 bits so that the range is judged on the whole number: 3000000000 gives none,
    // while 2147483647.9 is cut first and fits.
    const auto i = asInteger(v);
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*i);
}

Json textValue(const QByteArray &bytes) { return Json(QString::fromUtf8(bytes).toStdString()); }
Json textValue(const std::string &bytes) { return textValue(QByteArray::fromStdString(bytes)); }

} // namespace velto::json
