/*
 * Writes a print's channel layout and grouping as JSON and reads them back, insisting on a valid
 * channel.
 */
#include "core/models/format_model.h"

#include "core/models/record_json.h"

namespace velto {

Json FormatModel::toJson() const
{
    Json j = Json::object();
    j["channel"] = enumName(channel);
    j["individualTracks"] = individualTracks;
    return j;
}

FormatModel FormatModel::fromJson(const Json &j)
{
    field::object(j, "FormatModel");
    const Json *c = field::find(j, "channel");
    std::optional<Channel> channel;
    if (c && c->is_string())
        channel = enumFromName<Channel>(QString::fromStdString(c->get<std::string>()));
    // Missing, non-text and unknown channels all end here, so "surround" fails just like an absent
    // key.
    if (!channel)
        throw StateError(QStringLiteral("No element"));
    return FormatModel(*channel, field::flag(j, "individualTracks", false));
}

} // namespace velto
