/*
 * Carries a category's values between memory and JSON and reports edits made through the setters.
 * Each setter stores first and notifies second, so a listener reads the new value. Building a
 * category, from Init or from JSON, notifies nobody.
 */
#include "core/models/export_category.h"

#include "core/models/record_json.h"

namespace velto {

ExportCategory::ExportCategory(Init init)
    : id(std::move(init.id)),
      categoryName(std::move(init.categoryName)),
      routeOutput(std::move(init.routeOutput)),
      color(init.color),
      match(init.match),
      selected(init.selected)
{
}

void ExportCategory::setCategoryName(const QString &name)
{
    // No comparison with the old value: setting the same name again still notifies.
    assignAndNotify(categoryName, name, m_changes);
}

void ExportCategory::setRouteOutput(std::optional<RouteOutput> route)
{
    // An empty optional clears the routing source and notifies as well.
    assignAndNotify(routeOutput, std::move(route), m_changes);
}

void ExportCategory::setColor(quint32 argb)
{
    assignAndNotify(color, argb, m_changes);
}

void ExportCategory::setSelected(bool value)
{
    assignAndNotify(selected, value, m_changes);
}

void ExportCategory::setMatch(bool value)
{
    assignAndNotify(match, value, m_changes);
}

Json ExportCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["categoryName"] = categoryName;
    j["routeOutput"] = optionalRouteToJson(routeOutput);
    // Stored as an unsigned number: the default 0xFFFF6B3D becomes 4294929213, too large for a
    // signed 32-bit integer.
    j["color"] = color;
    j["match"] = match;
    j["selected"] = selected;
    return j;
}

ExportCategory ExportCategory::fromJson(const Json &j)
{
    field::object(j, "ExportCategory");
    // Designated initialisers must keep the order in which Init declares its fields.
    return ExportCategory({.id = field::text(j, "id"),
                           .categoryName = field::text(j, "categoryName"),
                           .routeOutput = optionalRouteFromJson(j, "routeOutput"),
                           .color = field::argb(j, "color", defaultColor),
                           .match = field::flag(j, "match", false),
                           .selected = field::flag(j, "selected", false)});
}

ExportCategory ExportCategory::fromExportCategory(const ExportCategory &other)
{
    // The fields left out take Init's defaults, so a selected category yields an unselected one.
    return ExportCategory({.id = other.id,
                           .categoryName = other.categoryName,
                           .routeOutput = other.routeOutput});
}

} // namespace velto
