#include "state/instrument_class_notifier.h"

#include "state/category_templates.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

#include <QHash>
#include <QSet>
#include <algorithm>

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

namespace {

// The ids in use and, per id, the next "-N" suffix worth trying, so that
// giving many categories of one id their free ids takes linear time. Tracks
// find their category by id ignoring case, so ids that differ only in case
// would share tracks: ids are compared case-folded.
class FreeIds {
public:
    explicit FreeIds(const InstrumentClassList &categories)
    {
        m_taken.reserve(categories.size());
        for (const auto &c : categories)
            m_taken.insert(c.id.toCaseFolded());
    }

    // The id itself when free, else the id with the smallest free "-N"
    // suffix; either way taken from now on.
    QString claim(const QString &id)
    {
        const QString key = id.toCaseFolded();
        if (!m_taken.contains(key)) {
            m_taken.insert(key);
            return id;
        }
        // Suffixes below the remembered one were taken and stay taken.
        int &n = m_nextSuffix[key];
        for (n = std::max(n, 1);; ++n) {
            const QString candidate = id + QLatin1Char('-') + QString::number(n);
            const QString candidateKey = candidate.toCaseFolded();
            if (!m_taken.contains(candidateKey)) {
                m_taken.insert(candidateKey);
                ++n;
                return candidate;
            }
        }
    }

private:
    QSet<QString> m_taken;
    QHash<QString, int> m_nextSuffix;
};

void appendWithFreeId(InstrumentClassList &categories, FreeIds &ids, InstrumentClass category)
{
    category.id = ids.claim(category.id);
    category.name = category.id;
    categories.append(std::move(category));
}

} // namespace

void InstrumentClassNotifier::addInstrument(InstrumentClass category)
{
    FreeIds ids(m_categories);
    appendWithFreeId(m_categories, ids, std::move(category));
    notify();
}

void InstrumentClassNotifier::loadInstruments(const InstrumentClassList &categories)
{
    m_categories.clear();
    FreeIds ids(m_categories);
    for (const auto &c : categories)
        appendWithFreeId(m_categories, ids, c);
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

void InstrumentClassNotifier::updateInstrumentAt(qsizetype index, const InstrumentClass &category)
{
    if (!validIndex(index))
        return;
    m_categories[index] = category;
    notify();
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
