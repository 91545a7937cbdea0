/*
 * Edits the list of export categories and converts it to and from JSON. Each edit changes
 * m_categories and then notifies through that list's own notifier. Reading returns a plain vector
 * and leaves the record alone; setAllCategories puts it in place.
 */
#include "core/models/export_local_data.h"

#include "core/models/record_json.h"

namespace velto {

void ExportLocalData::setAllCategories(std::vector<ExportCategory> categories)
{
    m_categories.assign(std::move(categories));
    notifyListeners();
}

void ExportLocalData::addCategory(ExportCategory category)
{
    m_categories.append(std::move(category));
    notifyListeners();
}

void ExportLocalData::removeCategory(const ExportCategory &category)
{
    // The position is found first, as the argument may refer to the element being removed.
    m_categories.removeAt(m_categories.indexOf(category));
    notifyListeners();
}

void ExportLocalData::removeCategoryAt(qsizetype index)
{
    m_categories.removeAt(index);
    notifyListeners();
}

Json ExportLocalData::categoriesToJson() const
{
    Json out = Json::array();
    for (const auto &c : m_categories)
        out.push_back(c.toJson());
    return out;
}

std::vector<ExportCategory> ExportLocalData::categoriesFromJson(const Json &list)
{
    std::vector<ExportCategory> out;
    for (const auto &c : field::listValue(list, "categories"))
        out.push_back(ExportCategory::fromJson(c));
    return out;
}

} // namespace velto
