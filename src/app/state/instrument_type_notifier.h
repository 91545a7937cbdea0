#pragma once

#include "core/models/instrument_type.h"
#include "state/state_holder.h"

#include <QList>
#include <QString>
#include <memory>

namespace velto {

class PreferenceStore;

// Every instrument type the program knows: the 116 built-in types, always
// first and in a fixed order, then the user's custom types, which this
// holder keeps in the preference "custom_instrument_types" of its store.
// Without a store (a container made for holders only) the custom types last
// for the run.
class InstrumentTypeNotifier : public StateHolder {
    Q_OBJECT
public:
    // Builds the built-in types and merges the stored custom types.
    explicit InstrumentTypeNotifier(std::shared_ptr<PreferenceStore> store, QObject *parent = nullptr);

    // The 116 built-in types in their fixed order ("Clap" is listed twice;
    // a lookup by id finds the first).
    static QList<InstrumentType> builtInTypes();

    const QList<InstrumentType> &types() const { return m_types; }
    // The first type with the id (exact), or none.
    const InstrumentType *findById(const QString &id) const;

    // The stored custom types; an absent key gives none, and a stored value
    // that does not decode is logged and skipped.
    static QList<InstrumentType> loadCustomInstrumentTypes(const PreferenceStore &store);

    // Appends the type unless its id is present (then nothing happens);
    // stores the custom types when the new one is custom.
    void addInstrumentType(const InstrumentType &type);
    // Removes the first type with the id; stores the custom types when the
    // removed one was custom. Built-in types are never stored: removing one
    // lasts for the run.
    void removeInstrumentType(const InstrumentType &type);
    // Appends the type unless its id is present, without telling anyone and
    // without storing it (a deleted category hands its types back).
    void keepInstrumentType(const InstrumentType &type);
    // Renames the first type with the id in place.
    void updateInstrumentTypeName(const InstrumentType &type, const QString &name);

    // Writes the custom types, in list order, as compact JSON.
    void saveCustomInstrumentTypes(PreferenceStore &store) const;
    // Writes them to the notifier's own store (none: nothing); throws when
    // they could not be kept.
    void storeCustomTypes() const;

private:
    void mergeStoredCustomTypes();
    void saveCustomTypes() const;

    std::shared_ptr<PreferenceStore> m_store;
    QList<InstrumentType> m_types;
};

} // namespace velto
