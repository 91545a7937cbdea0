#pragma once

// The export categories of the export settings page. A change of any
// category it holds is reported through its own changes().

#include "core/models/export_category.h"
#include "core/models/notifying_list.h"
#include "core/utils/json.h"

#include <vector>

namespace velto {

class ExportLocalData {
public:
    ExportLocalData() = default;

    const NotifyingList<ExportCategory> &categories() const { return m_categories; }
    // For in-place edits of a category (its setters notify through this record).
    ExportCategory &category(qsizetype index) { return m_categories[index]; }

    const ChangeNotifier &changes() const { return m_categories.changes(); }
    void notifyListeners() const { m_categories.changes().notifyListeners(); }

    // Each of these notifies once.
    void setAllCategories(std::vector<ExportCategory> categories);
    void addCategory(ExportCategory category);
    // Removes the given category (the element itself, else the first equal
    // one); notifies even when there is none.
    void removeCategory(const ExportCategory &category);
    void removeCategoryAt(qsizetype index);

    // A list of the categories' JSON forms.
    Json categoriesToJson() const;
    static std::vector<ExportCategory> categoriesFromJson(const Json &list);

private:
    NotifyingList<ExportCategory> m_categories;
};

} // namespace velto
