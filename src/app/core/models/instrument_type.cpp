/*
 * Reads and writes one instrument type as JSON, where the id is the only value that must be
 * present.
 */
#include "core/models/instrument_type.h"

#include "core/models/record_json.h"

namespace velto {

InstrumentType::InstrumentType(QString id, QString name, bool isCustom)
    : id(std::move(id)), name(std::move(name)), isCustom(isCustom)
{
}

InstrumentType InstrumentType::custom(QString id, QString name)
{
    return InstrumentType(std::move(id), std::move(name), true);
}

Json InstrumentType::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["isCustom"] = isCustom;
    return j;
}

InstrumentType InstrumentType::fromJson(const Json &j)
{
    field::object(j, "InstrumentType");
    const bool isCustom = field::flag(j, "isCustom", false);
    const auto name = field::optionalText(j, "name");
    const QString id = field::requiredText(j, "id");
    // Without a name the id serves as both, so {"id": "Kick"} gives a type "Kick" named "Kick"
    // that is not custom.
    return InstrumentType(id, name.value_or(id), isCustom);
}

} // namespace velto
