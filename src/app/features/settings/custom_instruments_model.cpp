/*
 * Keeps a private draft of one category's instrument types and writes it to the two shared
 * notifiers on save. The draft holds two ordered selections, default and custom, a table of
 * pending names, and the ids added and deleted. Edits touch only this draft, and the shown lists
 * are worked out from it and the global types at each call. A rename goes to the pending table and
 * does not rewrite the selections. Saving depends on its order: other categories first, then the
 * global types, then this category, whose entries are read back from the updated global list.
 */
#include "features/settings/custom_instruments_model.h"

#include "core/logging/log.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_type_notifier.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <QUuid>

namespace velto {

namespace {

bool holdsId(const InstrumentTypeList &list, const QString &id)
{
    return std::any_of(list.begin(), list.end(), [&](const InstrumentType &t) { return t.id == id; });
}

// The result points into the given list, so it must not be used once that list changes or goes
// away. Null means that no entry has the id.
const InstrumentType *firstWithId(const InstrumentTypeList &list, const QString &id)
{
    for (const auto &t : list)
        if (t.id == id)
            return &t;
    return nullptr;
}

QString typesText(const InstrumentTypeList &types, bool withFlag = false)
{
    QStringList parts;
    for (const auto &t : types)
        parts << (withFlag ? QStringLiteral("%1: %2 (custom: %3)").arg(t.id, t.name, t.isCustom ? QStringLiteral("true") : QStringLiteral("false"))
                           : QStringLiteral("%1: %2").arg(t.id, t.name));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// m_order and m_names hold the same ids. Setting A, B and then A again leaves the order A, B, with
// A's latest name.
void PendingNames::set(const QString &id, const QString &name)
{
    if (!m_names.contains(id))
        m_order.append(id);
    m_names.insert(id, name);
}

void PendingNames::remove(const QString &id)
{
    if (m_names.remove(id))
        m_order.removeAll(id);
}

std::optional<QString> PendingNames::value(const QString &id) const
{
    const auto it = m_names.constFind(id);
    if (it == m_names.cend())
        return std::nullopt;
    return *it;
}

// Splits the category's types by isCustom and keeps the order within each group. An index outside
// the category list leaves both selections empty.
CustomInstrumentsModel::CustomInstrumentsModel(InstrumentClassNotifier &categories, InstrumentTypeNotifier &types,
                                               qsizetype categoryIndex)
    : m_categories(categories), m_types(types), m_index(categoryIndex)
{
    logDebug(QStringLiteral("Initializing Custom Instruments"));
    logDebug(typesText(types.types()));
    if (categoryIndex >= 0 && categoryIndex < categories.categories().size()) {
        for (const auto &t : categories.categories().at(categoryIndex).types)
            (t.isCustom ? m_selectedCustom : m_selectedDefault).append(t);
    }
    // Each global type starts with its stored name, so save() finds a rename only where the
    // pending name has come to differ.
    for (const auto &t : types.types())
        m_pending.set(t.id, t.name);
}

QString CustomInstrumentsModel::categoryName() const
{
    const auto &list = m_categories.categories();
    return m_index >= 0 && m_index < list.size() ? list.at(m_index).getName() : QString();
}

QString CustomInstrumentsModel::pendingOr(const QString &id, const QString &fallback) const
{
    return m_pending.value(id).value_or(fallback);
}

InstrumentType CustomInstrumentsModel::shown(const InstrumentType &type) const
{
    return InstrumentType(type.id, pendingOr(type.id, type.name), type.isCustom);
}

// The filter runs after the names are replaced, so a search finds pending names. It matches the id
// as well, which customList() does not.
InstrumentTypeList CustomInstrumentsModel::defaultList() const
{
    InstrumentTypeList all;
    for (const auto &t : m_selectedDefault)
        all.append(shown(t));
    for (const auto &t : m_types.types())
        if (!t.isCustom && !holdsId(m_selectedDefault, t.id))
            all.append(shown(t));
    InstrumentTypeList out;
    for (const auto &t : all)
        if (t.name.toLower().contains(m_defaultSearch) || t.id.toLower().contains(m_defaultSearch))
            out.append(t);
    return out;
}

InstrumentTypeList CustomInstrumentsModel::customList() const
{
    InstrumentTypeList all;
    QSet<QString> listed;
    for (const auto &t : m_selectedCustom) {
        all.append(shown(t));
        listed.insert(t.id);
    }
    for (const auto &t : m_types.types()) {
        // A deleted type stays in the global list until save(), so it has to be left out here.
        if (t.isCustom && !listed.contains(t.id) && !m_deletedIds.contains(t.id)) {
            all.append(shown(t));
            listed.insert(t.id);
        }
    }
    // A type created in the dialog is not in the global list before save(). Once unticked it is
    // gone from the selection too, and only m_addedIds still gives it a row.
    for (const auto &id : m_addedIds) {
        if (!listed.contains(id)) {
            all.append(InstrumentType::custom(id, pendingOr(id, QString())));
            listed.insert(id);
        }
    }
    InstrumentTypeList out;
    for (const auto &t : all)
        if (t.name.toLower().contains(m_customSearch))
            out.append(t);
    return out;
}

bool CustomInstrumentsModel::isTicked(const InstrumentType &type) const
{
    return holdsId(type.isCustom ? m_selectedCustom : m_selectedDefault, type.id);
}

// A tick is membership in the selection: ticking appends at the end, and unticking loses the
// place. An unticked new type keeps its added id and pending name, so save() still creates it.
void CustomInstrumentsModel::toggle(const InstrumentType &type, bool ticked)
{
    const InstrumentType copy = shown(type);
    InstrumentTypeList &selection = copy.isCustom ? m_selectedCustom : m_selectedDefault;
    if (!ticked)
        selection.removeIf([&](const InstrumentType &t) { return t.id == copy.id; });
    else if (!holdsId(selection, copy.id))
        selection.append(copy);
}

// Applies a drag on the shown rows to the whole selection, which may hold types that a search
// hides. The move means "put it before that type", so hidden types keep their order among the
// rest. With the selection A, X, B, C and X hidden, dragging C from row 2 to row 1 finds B there
// and gives A, X, C, B.
void CustomInstrumentsModel::reorder(int oldPosition, int newPosition, bool customTab, const InstrumentTypeList &shownList)
{
    if (oldPosition < 0 || oldPosition >= shownList.size())
        return;
    const InstrumentType moved = shownList.at(oldPosition);
    InstrumentTypeList &selection = customTab ? m_selectedCustom : m_selectedDefault;
    // A row that is not ticked has no place in the selection, so dragging it changes nothing.
    const qsizetype at = std::find(selection.begin(), selection.end(), moved) - selection.begin();
    if (at >= selection.size())
        return;
    selection.removeAt(at);
    // The dragged row keeps its old slot here, since newPosition was counted with it still in
    // place. With A, B, C and A dragged from 0 to 2, slot 2 is C and the result is B, A, C;
    // position 3 is past the end and gives B, C, A.
    InstrumentTypeList dropList;
    for (int i = 0; i < shownList.size(); ++i) {
        if (i == oldPosition)
            dropList.append(moved);
        else if (holdsId(selection, shownList.at(i).id))
            dropList.append(shownList.at(i));
    }
    if (newPosition >= 0 && newPosition < dropList.size()) {
        const qsizetype before = std::find(selection.begin(), selection.end(), dropList.at(newPosition)) - selection.begin();
        if (before < selection.size()) {
            selection.insert(before, moved);
            return;
        }
    }
    selection.append(moved);
}

// The number is worked out before the new type enters the lists, so the type does not count
// itself. Its place in m_selectedCustom makes it ticked from the start.
InstrumentType CustomInstrumentsModel::addNew()
{
    const InstrumentType type = InstrumentType::custom(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                       QStringLiteral("Custom ") + QString::number(nextCustomNumber()));
    m_selectedCustom.append(type);
    m_addedIds.append(type.id);
    m_pending.set(type.id, type.name);
    m_newlyAddedId = type.id;
    return type;
}

// The id is recorded even for a type created in this dialog; save() finds no global entry for it
// and skips it. Taking it out of m_addedIds is what keeps it from being created.
void CustomInstrumentsModel::remove(const InstrumentType &type)
{
    m_selectedCustom.removeIf([&](const InstrumentType &t) { return t.id == type.id; });
    m_addedIds.removeAll(type.id);
    m_deletedIds.append(type.id);
    m_pending.remove(type.id);
    if (m_newlyAddedId == type.id)
        m_newlyAddedId.reset();
}

bool CustomInstrumentsModel::rename(const InstrumentType &type, const QString &name)
{
    logDebug(QStringLiteral("Instrument name changed: ") + type.name + QLatin1Char(' ') + name);
    if (isNameDuplicate(name, type.id)) {
        logDebug(QStringLiteral("Duplicate name detected: ") + name + QStringLiteral(" for instrument ") + type.id);
        return false;
    }
    // The selections keep the name they were given, which is why the shown lists go through
    // shown().
    m_pending.set(type.id, name);
    if (m_newlyAddedId == type.id)
        m_newlyAddedId.reset();
    return true;
}

// Names are compared trimmed and in lower case, so " guitar" clashes with "Guitar". The type's own
// id is skipped, which lets its name be submitted again unchanged. Default types count as well as
// custom ones.
bool CustomInstrumentsModel::isNameDuplicate(const QString &name, const QString &id) const
{
    const QString wanted = name.trimmed().toLower();
    auto same = [&](const QString &candidateId, const QString &stored) {
        return candidateId != id && pendingOr(candidateId, stored).trimmed().toLower() == wanted;
    };
    for (const auto &t : m_types.types())
        if (same(t.id, t.name))
            return true;
    // An added type that an earlier save already put in the global list was compared in the loop
    // above.
    for (const auto &added : m_addedIds)
        if (!m_types.findById(added) && same(added, QString()))
            return true;
    return false;
}

// Finds the lowest free number, not the highest plus one: with "Custom 1" and "custom 3" taken,
// the result is 2. Pending names count, so a rename can free a number. Digits that overflow 64
// bits are passed over.
int CustomInstrumentsModel::nextCustomNumber() const
{
    static const QRegularExpression pattern(QStringLiteral("^Custom (\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const auto &t : m_types.types())
        if (t.isCustom)
            names << pendingOr(t.id, t.name);
    for (const auto &id : m_addedIds)
        names << pendingOr(id, QString());
    QSet<qint64> taken;
    for (const auto &name : names) {
        const auto match = pattern.match(name.trimmed());
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 n = match.captured(1).toLongLong(&ok);
        if (ok)
            taken.insert(n);
    }
    int k = 1;
    while (taken.contains(k))
        ++k;
    return k;
}

// Gives one entry per type, however many categories hold it. If Drums and Keys both hold a type,
// Drums creates the entry and Keys only adds its name. Categories that share a name are listed
// once.
QList<TypeConflict> CustomInstrumentsModel::conflicts() const
{
    const InstrumentTypeList selected = m_selectedDefault + m_selectedCustom;
    QList<TypeConflict> out;
    const auto &categories = m_categories.categories();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        if (i == m_index)
            continue;
        for (const auto &entry : selected) {
            if (!holdsId(categories.at(i).types, entry.id))
                continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const TypeConflict &c) { return c.id == entry.id; });
            if (it == out.end()) {
                out.append({entry.id, entry.name, {}});
                it = out.end() - 1;
            }
            if (!it->categories.contains(categories.at(i).getName()))
                it->categories.append(categories.at(i).getName());
        }
    }
    return out;
}

void CustomInstrumentsModel::storeCustomTypes() const
{
    m_types.storeCustomTypes();
}

void CustomInstrumentsModel::save(bool moveConflicts)
{
    logDebug(QStringLiteral("Selected instruments: ") + typesText(m_selectedDefault + m_selectedCustom));
    const QList<TypeConflict> found = conflicts();
    if (found.isEmpty()) {
        logDebug(QStringLiteral("No instruments are selected in other categories"));
    } else {
        QStringList parts;
        for (const auto &c : found)
            parts << c.id + QStringLiteral(": [") + c.categories.join(QStringLiteral(", ")) + QLatin1Char(']');
        logDebug(QStringLiteral("Instruments that are already selected in other categories: {") +
                 parts.join(QStringLiteral(", ")) + QLatin1Char('}'));
        // Nothing has been written yet, so the caller can ask the user and call again with
        // moveConflicts set.
        if (!moveConflicts)
            return;
        for (const auto &c : found) {
            for (qsizetype i = 0; i < m_categories.categories().size(); ++i) {
                if (i == m_index)
                    continue;
                InstrumentTypeList kept = m_categories.categories().at(i).types;
                kept.removeIf([&](const InstrumentType &t) { return t.id == c.id; });
                m_categories.setTypes(i, kept);
            }
        }
    }
    // Each listed id has a value, because the table's two containers hold the same ids. Types
    // created in the dialog normally have no global entry yet and are left to the loop over
    // m_addedIds.
    for (const auto &id : m_pending.ids()) {
        const InstrumentType *entry = m_types.findById(id);
        const QString name = *m_pending.value(id);
        if (entry && entry->name != name)
            m_types.updateInstrumentTypeName(InstrumentType(*entry), name);
    }
    // The entry is copied for the call, so the argument does not depend on the list element being
    // removed.
    for (const auto &id : m_deletedIds)
        if (const InstrumentType *entry = m_types.findById(id))
            m_types.removeInstrumentType(InstrumentType(*entry));
    for (const auto &id : m_addedIds) {
        const QString name = pendingOr(id, QString());
        logDebug(QStringLiteral("Processing newly added custom instrument: ") + id + QStringLiteral(" with name: ") + name);
        // The id is found when an earlier save() already created the type, as when storing then
        // failed and the dialog stayed open. It is not added a second time.
        if (const InstrumentType *entry = m_types.findById(id)) {
            if (entry->name != name) {
                m_types.updateInstrumentTypeName(InstrumentType(*entry), name);
                logDebug(QStringLiteral("Updated existing custom instrument name: ") + id + QStringLiteral(" to ") + name);
            }
        } else {
            m_types.addInstrumentType(InstrumentType::custom(id, name));
            logDebug(QStringLiteral("Added new custom instrument type: ") + id + QStringLiteral(" - ") + name);
        }
    }
    InstrumentTypeList customGlobal;
    for (const auto &t : m_types.types())
        if (t.isCustom)
            customGlobal.append(t);
    logDebug(QStringLiteral("Global types count after operations: ") + QString::number(m_types.types().size()));
    logDebug(QStringLiteral("Custom global types: ") + typesText(customGlobal));
    logDebug(QStringLiteral("Local selected custom instruments: ") + typesText(m_selectedCustom));
    // Takes the global entries, which carry the names just written, instead of the selections'
    // older copies. Default types come first, then custom ones, whatever their mix was before. A
    // default type missing from the global list is dropped, while a custom one is kept under its
    // pending or own name.
    InstrumentTypeList result;
    for (const auto &t : m_selectedDefault)
        if (const InstrumentType *entry = firstWithId(m_types.types(), t.id))
            result.append(*entry);
    for (const auto &t : m_selectedCustom) {
        if (const InstrumentType *entry = firstWithId(m_types.types(), t.id)) {
            result.append(*entry);
            logDebug(QStringLiteral("Added global equivalent for ") + t.id + QStringLiteral(": ") + entry->name);
        } else {
            const InstrumentType local(t.id, pendingOr(t.id, t.name), t.isCustom);
            result.append(local);
            logDebug(QStringLiteral("Added local type directly for ") + t.id + QStringLiteral(": ") + local.name);
        }
    }
    logDebug(QStringLiteral("local custom instruments: ") + typesText(m_selectedCustom));
    logDebug(QStringLiteral("Final combined instruments: ") + typesText(result, true));
    m_categories.setTypes(m_index, result);
}

QString conflictQuestionTitle(const QList<TypeConflict> &conflicts)
{
    return conflicts.size() == 1 ? QStringLiteral("Instrument already assigned")
                                 : QStringLiteral("Instruments already assigned");
}

// Builds one line per type and then the question: “Kick” in Drums, Keys is followed by "Move it to
// Bass category?" on the next line.
QString conflictQuestionText(const QList<TypeConflict> &conflicts, const QString &categoryName)
{
    QString text;
    for (const auto &c : conflicts)
        text += QStringLiteral("\u201C") + c.shownName + QStringLiteral("\u201D in ") +
                c.categories.join(QStringLiteral(", ")) + QLatin1Char('\n');
    text += (conflicts.size() == 1 ? QStringLiteral("Move it to ") : QStringLiteral("Move them to ")) + categoryName +
            QStringLiteral(" category?");
    return text;
}

} // namespace velto
