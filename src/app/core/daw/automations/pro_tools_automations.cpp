/*
 * Turns a Pro Tools print or selection request into a call on one of two services and checks what
 * comes back. A print goes straight to the PTSL object, whose result and exceptions reach the
 * caller untouched. A selection is fetched from the local server, and its JSON is then read by a
 * free function that needs no connection. That reader is strict: the first entry of the wrong
 * shape throws, so the tracks gathered so far are dropped with the local list.
 */
#include "core/daw/automations/pro_tools_automations.h"

#include "core/daw/ptsl/ptsl_api.h"
#include "core/models/record_json.h"
#include "core/repositories/local_server_api.h"

namespace velto {

namespace {

constexpr quint32 kDefaultColor = 0x66151515;

// Being noreturn, it lets the callers dereference an iterator or optional right after their check,
// with no else branch.
[[noreturn]] void typeError(const QString &what)
{
    throw RecordFormatError(QStringLiteral("Selected tracks: ") + what);
}

// A text or null entry; anything else is a type error.
std::optional<QString> optionalText(const Json &entry, const char *key)
{
    const auto it = entry.find(key);
    // A missing key and a JSON null both give nullopt, while a number such as 5 throws.
    if (it == entry.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        typeError(QStringLiteral("\"%1\" is not a text").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

// The same strict reading as every other track colour: "#" and one to
// eight plain hexadecimal digits ("#0xff", "# ff" and "#+ff" are not).
quint32 colorOf(const std::optional<QString> &text)
{
    // Text that is present but unreadable also ends in the default, which is passed on as the
    // fallback.
    return text ? dawColorFromText(*text, kDefaultColor) : kDefaultColor;
}

} // namespace

TrackList proToolsSelectedTracksFromReply(const Json &data)
{
    if (!data.is_object())
        typeError(QStringLiteral("the reply is not an object"));
    const auto list = data.find("tracks");
    if (list == data.end() || !list->is_array())
        typeError(QStringLiteral("\"tracks\" is not a list"));
    TrackList tracks;
    for (const Json &entry : *list) {
        if (!entry.is_object())
            typeError(QStringLiteral("an entry is not an object"));
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string())
            typeError(QStringLiteral("\"name\" is not a text"));
        const auto type = entry.find("type");
        // A JSON 2 is accepted; 2.0 is stored as a floating-point number and is refused, as is the
        // text "2".
        const std::optional<int> typeNumber =
            type != entry.end() && type->is_number_integer() ? json::asInt32(*type) : std::nullopt;
        if (!typeNumber)
            typeError(QStringLiteral("\"type\" is not an integer"));
        const std::optional<QString> color = optionalText(entry, "color");
        const std::optional<QString> id = optionalText(entry, "id");
        // The id is handed over even when it is nullopt; the model, not this loop, deals with a
        // missing one.
        tracks << TrackModel({.id = id,
                              .name = QString::fromStdString(name->get<std::string>()),
                              .type = trackTypeFromInt(*typeNumber),
                              .color = colorOf(color),
                              .selected = true,
                              .isExportable = true});
    }
    return tracks;
}

QCoro::Task<PrintBounceResult> ProToolsAutomations::bounceMix(ExportDataModel exportData, PrintModel print,
                                                              StopToken stop)
{
    co_return co_await m_ptsl.exportMix(std::move(exportData), std::move(print), stop);
}

QCoro::Task<TrackList> ProToolsAutomations::getSelectedTracks()
{
    const LocalServerResponse response = co_await m_localServer.getSelectedTracks();
    co_return proToolsSelectedTracksFromReply(response.data);
}

} // namespace velto
