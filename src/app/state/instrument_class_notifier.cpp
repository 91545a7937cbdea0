#include "state/instrument_class_notifier.h"

#include "state/category_templates.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

namespace velto {

InstrumentClassNotifier::InstrumentClassNotifier(StateContainer &state, QObject *parent) : StateHolder(parent)
{
    const InstrumentTypeNotifier &types = state.instrumentTypeProvider();
    for (const auto &t : categoryTemplates()) {
        InstrumentTypeList members;
        for (const auto &id : t.memberTypeIds) {
            // A template member that is no known type (Flugelhorn) gets a
            // plain type of its own.
            const InstrumentType *known = types.findById(id);
            members.append(known ? *known : InstrumentType(id, id, false));
        }
        m_templates.append(
            InstrumentClass(categoryPaletteColor(t.paletteRow, t.paletteColumn), t.id, members, t.id, QString()));
    }
}

bool InstrumentClassNotifier::idTaken(const QString &id) const
{
    // Tracks find their category by id ignoring case, so ids that differ
    // only in case would share tracks.
    for (const auto &c : m_categories)
        if (c.id.compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void InstrumentClassNotifier::appendWithFreeId(InstrumentClass category)
{
    if (idTaken(category.id)) {
        const QString base = category.id;
        for (int n = 1;; ++n) {
            const QString candidate = base + QLatin1Char('-') + QString::number(n);
            if (!idTaken(candidate)) {
                category.id = candidate;
                break;
            }
        }
    }
    category.name = category.id;
    m_categories.append(std::move(category));
}

void InstrumentClassNotifier::addInstrument(InstrumentClass category)
{
    appendWithFreeId(std::move(category));
    notify();
}

void InstrumentClassNotifier::loadInstruments(const InstrumentClassList &categories)
{
    m_categories.clear();
    for (const auto &c : categories)
        appendWithFreeId(c);
    notify();
}

void InstrumentClassNotifier::insertInstrumentAt(qsizetype index, InstrumentClass category)
{
    if (index < 0 || index > m_categories.size())
        return;
    m_categories.insert(index, std::move(category));
    notify();
}

void InstrumentClassNotifier::removeInstrumentAt(qsizetype index)
{
    if (!validIndex(index))
        return;
    m_categories.removeAt(index);
    notify();
}

void InstrumentClassNotifier::setInstrumentClassOutput(qsizetype index, const QString &route)
{
    if (!validIndex(index))
        return;
    m_categories[index].route = route;
    notify();
}

void InstrumentClassNotifier::setTypes(qsizetype index, const InstrumentTypeList &types)
{
    if (!validIndex(index))
        return;
    m_categories[index].types = types;
    notify();
}

void InstrumentClassNotifier::resetInstruments()
{
    m_categories.clear();
    notify();
}

void InstrumentClassNotifier::addTemplateInstruments()
{
    m_categories = m_templates;
    notify();
}

void InstrumentClassNotifier::setCategories(const InstrumentClassList &categories)
{
    m_categories = categories;
    notify();
}

void InstrumentClassNotifier::updateInstrument(const InstrumentClass &category)
{
    for (auto &c : m_categories) {
        if (c.id == category.id) {
            c = category;
            notify();
            return;
        }
    }
}

CategoryColors InstrumentClassNotifier::getColorsMap() const
{
    CategoryColors colors;
    for (const auto &c : m_categories) {
        auto it = std::find_if(colors.begin(), colors.end(), [&](const auto &p) { return p.first == c.id; });
        if (it != colors.end())
            it->second = c.color;
        else
            colors.append({c.id, c.color});
    }
    return colors;
}

} // namespace velto
