#pragma once

// The working copy of the custom instrument types dialog: which types the
// edited category will hold and in what order, and the types created,
// renamed and deleted in the dialog. Nothing reaches the shared state before
// save().

#include "core/models/instrument_type.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

class InstrumentClassNotifier;
class InstrumentTypeNotifier;

// Type id -> name, in insertion order (a rename keeps the place).
class PendingNames {
public:
    void set(const QString &id, const QString &name);
    void remove(const QString &id);
    std::optional<QString> value(const QString &id) const;
    const QStringList &ids() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, QString> m_names;
};

// A type held by other categories: its id, the name the working selection
// shows for it, and those categories' names.
struct TypeConflict {
    QString id;
    QString shownName;
    QStringList categories;
};

class CustomInstrumentsModel {
public:
    CustomInstrumentsModel(InstrumentClassNotifier &categories, InstrumentTypeNotifier &types, qsizetype categoryIndex);

    qsizetype categoryIndex() const { return m_index; }
    // Stores the custom types as they are now; throws when they could not be
    // kept (the dialog then stays open with the reason).
    void storeCustomTypes() const;
    QString categoryName() const;

    // The shown lists (unfiltered when the search text is empty): the
    // selection first, then the rest of the global list, each entry named
    // by its pending name.
    InstrumentTypeList defaultList() const;
    InstrumentTypeList customList() const;

    const InstrumentTypeList &selectedDefault() const { return m_selectedDefault; }
    const InstrumentTypeList &selectedCustom() const { return m_selectedCustom; }
    const QStringList &addedIds() const { return m_addedIds; }
    const QStringList &deletedIds() const { return m_deletedIds; }
    const std::optional<QString> &newlyAddedId() const { return m_newlyAddedId; }
    const PendingNames &pendingNames() const { return m_pending; }
    bool isTicked(const InstrumentType &type) const;

    // The search texts, kept in lower case.
    void setDefaultSearch(const QString &text) { m_defaultSearch = text.toLower(); }
    void setCustomSearch(const QString &text) { m_customSearch = text.toLower(); }
    const QString &defaultSearch() const { return m_defaultSearch; }
    const QString &customSearch() const { return m_customSearch; }

    void toggle(const InstrumentType &type, bool ticked);
    // A drag in a tab's shown list ended: positions count rows of `shown`,
    // the new one as counted before the row was taken out.
    void reorder(int oldPosition, int newPosition, bool customTab, const InstrumentTypeList &shown);
    // "Add New": a ticked custom type "Custom <next number>".
    InstrumentType addNew();
    void remove(const InstrumentType &type);
    // A submitted name (trimmed, not empty). False, changing nothing, when
    // another type bears the name already.
    bool rename(const InstrumentType &type, const QString &name);
    bool isNameDuplicate(const QString &name, const QString &id) const;
    int nextCustomNumber() const;

    // The selected types that other categories hold, in order of discovery.
    QList<TypeConflict> conflicts() const;
    // Writes the working copy: removes the conflicting types from the other
    // categories when `moveConflicts`, then the global list's renames,
    // deletions and creations, then the category's types.
    void save(bool moveConflicts);

private:
    InstrumentType shown(const InstrumentType &type) const;
    QString pendingOr(const QString &id, const QString &fallback) const;

    InstrumentClassNotifier &m_categories;
    InstrumentTypeNotifier &m_types;
    qsizetype m_index;
    InstrumentTypeList m_selectedDefault;
    InstrumentTypeList m_selectedCustom;
    PendingNames m_pending;
    QStringList m_addedIds;
    QStringList m_deletedIds;
    std::optional<QString> m_newlyAddedId;
    QString m_defaultSearch;
    QString m_customSearch;
};

// The question asked before types move from other categories: its title and
// its body.
QString conflictQuestionTitle(const QList<TypeConflict> &conflicts);
QString conflictQuestionText(const QList<TypeConflict> &conflicts, const QString &categoryName);

} // namespace velto
