#pragma once

#include "core/models/instrument_class.h"
#include "state/state_holder.h"

#include <QList>
#include <QPair>

namespace velto {

class StateContainer;

// Category id and colour pairs, in category order.
using CategoryColors = QList<QPair<QString, quint32>>;

// The user's instrument categories, in display and sort order, and the
// fifteen category templates from which a first-time user's categories are
// made. Category ids stay unique: an added category whose id is taken gets
// the smallest free "-N" suffix.
class InstrumentClassNotifier : public StateHolder {
    Q_OBJECT
public:
    // Reads the instrument types of the container to build the templates.
    explicit InstrumentClassNotifier(StateContainer &state, QObject *parent = nullptr);

    const InstrumentClassList &categories() const { return m_categories; }
    // The templates; every use copies them, so editing a category made from
    // them never changes them.
    const InstrumentClassList &templates() const { return m_templates; }

    // Appends the category with a free id and its id as its name.
    void addInstrument(InstrumentClass category);
    // Replaces the categories with stored ones, in order, each added as by
    // addInstrument (unique stored ids stay as they are); one notification.
    void loadInstruments(const InstrumentClassList &categories);
    // Index operations ignore an index they cannot use and then notify nobody.
    void insertInstrumentAt(qsizetype index, InstrumentClass category);
    void removeInstrumentAt(qsizetype index);
    void setInstrumentClassOutput(qsizetype index, const QString &route);
    void setTypes(qsizetype index, const InstrumentTypeList &types);
    void resetInstruments();
    // The categories := fresh copies of the templates.
    void addTemplateInstruments();
    void setCategories(const InstrumentClassList &categories);
    // Replaces the first category with the same id; nothing happens when
    // none has it.
    void updateInstrument(const InstrumentClass &category);
    // Replaces the category at the position, whatever its id (two categories
    // may share an id while the user types).
    void updateInstrumentAt(qsizetype index, const InstrumentClass &category);
    // The category at the position for in-place edits of its fields (name,
    // id, colour, expanded flag) that notify nobody; null for a bad index.
    InstrumentClass *editCategory(qsizetype index) { return validIndex(index) ? &m_categories[index] : nullptr; }

    // Each category's id with its colour, in category order; a later
    // category with the same id gives the colour.
    CategoryColors getColorsMap() const;

private:
    bool validIndex(qsizetype index) const { return index >= 0 && index < m_categories.size(); }

    InstrumentClassList m_categories;
    InstrumentClassList m_templates;
};

} // namespace velto
