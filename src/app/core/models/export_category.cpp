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
    categoryName = name;
    notifyListeners();
}

void ExportCategory::setRouteOutput(std::optional<RouteOutput> route)
{
    routeOutput = std::move(route);
    notifyListeners();
}

void ExportCategory::setColor(quint32 argb)
{
    color = argb;
    notifyListeners();
}

void ExportCategory::setSelected(bool value)
{
    selected = value;
    notifyListeners();
}

void ExportCategory::setMatch(bool value)
{
    match = value;
    notifyListeners();
}

Json ExportCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["categoryName"] = categoryName;
    j["routeOutput"] = optionalRouteToJson(routeOutput);
    j["color"] = color;
    j["match"] = match;
    j["selected"] = selected;
    return j;
}

ExportCategory ExportCategory::fromJson(const Json &j)
{
    field::object(j, "ExportCategory");
    return ExportCategory({.id = field::text(j, "id"),
                           .categoryName = field::text(j, "categoryName"),
                           .routeOutput = optionalRouteFromJson(j, "routeOutput"),
                           .color = field::argb(j, "color", defaultColor),
                           .match = field::flag(j, "match", false),
                           .selected = field::flag(j, "selected", false)});
}

ExportCategory ExportCategory::fromExportCategory(const ExportCategory &other)
{
    return ExportCategory({.id = other.id,
                           .categoryName = other.categoryName,
                           .routeOutput = other.routeOutput});
}

} // namespace velto
