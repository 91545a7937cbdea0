/*
 * Stores instrument categories as JSON and decides whether an instrument text belongs to a
 * category. A category writes and reads its types through InstrumentType, and reading ends in the
 * constructor, so the fallback from a missing name to the id exists only there.
 */
#include "core/models/instrument_class.h"

#include "core/models/record_json.h"

namespace velto {

InstrumentClass::InstrumentClass(quint32 color, QString id, InstrumentTypeList types,
                                 std::optional<QString> name, QString routeOutput)
    : id(std::move(id)), color(color), route(std::move(routeOutput)), types(std::move(types))
{
    // The parameters id and name hide the members, and the parameter id has already been moved
    // from, so the fallback must read this->id. A name that is present but empty is kept.
    this->name = name ? *name : this->id;
}

Json InstrumentClass::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["color"] = color;
    j["route"] = route;
    Json list = Json::array();
    for (const auto &t : types)
        list.push_back(t.toJson());
    j["types"] = std::move(list);
    return j;
}

InstrumentClass InstrumentClass::fromJson(const Json &j)
{
    field::object(j, "InstrumentClass");
    const QString id = field::requiredText(j, "id");
    const quint32 color = field::requiredArgb(j, "color");
    const QString route = field::text(j, "route");
    const auto name = field::optionalText(j, "name");
    const Json *typesJson = field::find(j, "types");
    if (!typesJson || !typesJson->is_array())
        field::typeError("types", "a list");
    InstrumentTypeList types;
    for (const auto &t : *typesJson)
        types.push_back(InstrumentType::fromJson(t));
    return InstrumentClass(color, id, std::move(types), name, route);
}

bool InstrumentClass::matchesInstrumentType(const QString &instrumentType) const
{
    // The category's own id and the types' display names are not compared. With the name "Drums"
    // and a type id "Kick", the text "KICK" matches on the second test.
    const QString wanted = instrumentType.toLower();
    if (wanted == name.toLower())
        return true;
    for (const auto &t : types)
        if (t.id.toLower() == wanted)
            return true;
    return false;
}

Json instrumentClassesToJson(const InstrumentClassList &classes)
{
    Json out = Json::array();
    for (const auto &c : classes)
        out.push_back(c.toJson());
    return out;
}

InstrumentClassList instrumentClassesFromJson(const Json &list)
{
    InstrumentClassList out;
    for (const auto &c : field::listValue(list, "categories"))
        out.push_back(InstrumentClass::fromJson(c));
    return out;
}

} // namespace velto
