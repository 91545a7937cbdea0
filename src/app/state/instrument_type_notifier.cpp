/*
 * Keeps one list of instrument types, filled with the built-in ones first and then with the custom
 * ones read from the store. Changes go through an exact id lookup, edit the list in place, notify,
 * and write the custom part back when a custom type was involved. Writing always covers the whole
 * custom list, so the store follows memory and not single edits. Keeping a type skips both the
 * notification and the write.
 */
#include "state/instrument_type_notifier.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"

namespace velto {

namespace {

// The ids of the built-in types, in their fixed order.
const char16_t *const kBuiltInIds[] = {
    u"Percussion", u"Cymbal", u"Shaker", u"Ride", u"Bell", u"Tambourine", u"Conga", u"Chime", u"Bongo",
    u"Cabasa", u"Clave", u"Cowbell", u"Maraca", u"Triangle", u"Wood block", u"Marimba", u"Xylophone", u"Guasa",
    u"Cunono", u"Paliteo", u"Bombo", u"Stomps", u"Pandeirola", u"Afox\u00e9", u"Cuica", u"Cajon", u"Llenties",
    u"Timpani", u"Guiro", u"Castanet", u"Vibraphone", u"Glockerenspiel", u"Pandero", u"Agogo", u"Ocarina",
    u"Darbuka", u"Tubular bells", u"Drums", u"Overhead", u"Kick", u"Snare", u"HiHat", u"Tom", u"Clap", u"Crash",
    u"Rimshot", u"Bass", u"Bass synth", u"Guitar", u"Acoustic Guitar", u"Electric Guitar", u"Dobro", u"Lap steel",
    u"Ukulele", u"Piano", u"Keyboard", u"Hammond", u"Clavinet", u"Mellotron", u"Wurlitzer", u"Grand Piano",
    u"Rhodes", u"Electric Piano", u"Organ", u"Electric Organ", u"Harpsichord", u"Synth", u"Strings", u"Violin",
    u"Viola", u"Cello", u"Harp", u"Double Bass", u"Banjo", u"Mandolin", u"Dulcimer", u"Balalaika", u"Guzheng",
    u"Koto", u"Shamisen", u"Pipa", u"Erhu", u"Nyckelharpa", u"Hurdy Gurdy", u"Oud", u"Sitar", u"Flute",
    u"Bass Flute", u"Clarinet", u"Oboe", u"Bassoon", u"Bagpipes", u"Harmonica", u"Sax", u"Brass", u"Trumpet",
    u"Trombone", u"Woodwind", u"French Horn", u"Tuba", u"Bass tuba", u"Horns", u"SFX", u"Vocal", u"Adlib",
    u"Whistle", u"Backing vocal", u"Drum machine", u"Room", u"Mix", u"Sample", u"Melodica", u"Theremin",
    u"Accordion", u"Snap", u"Clap",
};
// Checked at compile time: adding or dropping an id stops the build until this number is changed
// as well.
static_assert(std::size(kBuiltInIds) == 116);

} // namespace

InstrumentTypeNotifier::InstrumentTypeNotifier(std::shared_ptr<PreferenceStore> store, QObject *parent)
    : StateHolder(parent), m_store(std::move(store)), m_types(builtInTypes())
{
    // Runs once the built-in types are in the list, because stored ids are compared with them.
    mergeStoredCustomTypes();
}

QList<InstrumentType> InstrumentTypeNotifier::builtInTypes()
{
    QList<InstrumentType> types;
    types.reserve(std::size(kBuiltInIds));
    for (const char16_t *raw : kBuiltInIds) {
        const QString id = QString::fromUtf16(raw);
        // The one type whose name differs from its id: it is found as "Backing vocal" but named
        // "Backing Vocal". Lookups compare case, so the name does not work as its id.
        const QString name = id == QStringLiteral("Backing vocal") ? QStringLiteral("Backing Vocal") : id;
        types.append(InstrumentType(id, name, false));
    }
    return types;
}

// The pointer leads into the list itself. Adding or removing a type can invalidate it, so use it
// before the next change.
const InstrumentType *InstrumentTypeNotifier::findById(const QString &id) const
{
    for (const auto &type : m_types)
        if (type.id == id)
            return &type;
    return nullptr;
}

QList<InstrumentType> InstrumentTypeNotifier::loadCustomInstrumentTypes(const PreferenceStore &store)
{
    QList<InstrumentType> loaded;
    const auto stored = prefs::readJson(prefs::customInstrumentTypes, store);
    if (!stored)
        return loaded;
    for (const auto &element : *stored) {
        // Each entry is decoded in its own try block, so a bad one is logged and the entries after
        // it still load.
        try {
            loaded.append(InstrumentType::fromJson(element));
        } catch (const std::exception &e) {
            prefs::logUndecodable(prefs::customInstrumentTypes.name,
                                  QStringLiteral("skipped the entry %1: %2")
                                      .arg(json::dump(element), errorText(e)));
        }
    }
    return loaded;
}

void InstrumentTypeNotifier::mergeStoredCustomTypes()
{
    // A stored type whose id is already known (a built-in one or an earlier
    // stored one) is dropped.
    if (m_store)
        for (const auto &type : loadCustomInstrumentTypes(*m_store))
            if (!findById(type.id))
                m_types.append(type);
    // Notifies once for the whole merge, also when nothing was added.
    notify();
}

void InstrumentTypeNotifier::addInstrumentType(const InstrumentType &type)
{
    if (findById(type.id))
        return;
    m_types.append(type);
    // Listeners hear of the type before it is written. A failed write is only logged, so the type
    // stays in the list for this run.
    notify();
    if (type.isCustom)
        saveCustomTypes();
}

// A custom type kept this way reaches the store with the next write of the custom list, whatever
// causes it.
void InstrumentTypeNotifier::keepInstrumentType(const InstrumentType &type)
{
    if (!findById(type.id))
        m_types.append(type);
}

void InstrumentTypeNotifier::removeInstrumentType(const InstrumentType &type)
{
    for (qsizetype i = 0; i < m_types.size(); ++i) {
        if (m_types[i].id != type.id)
            continue;
        // Read before the removal, since the entry is gone afterwards.
        const bool wasCustom = m_types[i].isCustom;
        m_types.removeAt(i);
        logDebug(QStringLiteral("Removed instrument %1, %2").arg(type.id, type.name));
        notify();
        if (wasCustom)
            saveCustomTypes();
        // Stops after one entry, so the index needs no correction. Removing "Clap" takes the entry
        // at index 43; the one at index 115 stays, and the id is still found.
        return;
    }
}

void InstrumentTypeNotifier::updateInstrumentTypeName(const InstrumentType &type, const QString &name)
{
    for (auto &existing : m_types) {
        if (existing.id != type.id)
            continue;
        // The old flag is copied before the entry is overwritten, and it decides whether to write.
        const bool wasCustom = existing.isCustom;
        existing = InstrumentType(type.id, name, type.isCustom);
        notify();
        if (wasCustom)
            saveCustomTypes();
        return;
    }
}

void InstrumentTypeNotifier::saveCustomInstrumentTypes(PreferenceStore &store) const
{
    // Starts as an empty array, so with no custom types left an empty list replaces the stored
    // one.
    Json list = Json::array();
    for (const auto &type : m_types)
        if (type.isCustom)
            list.push_back(type.toJson());
    prefs::writeJson(prefs::customInstrumentTypes, list, store);
}

void InstrumentTypeNotifier::storeCustomTypes() const
{
    if (m_store)
        saveCustomInstrumentTypes(*m_store);
}

// Unlike storeCustomTypes, logs a standard exception instead of passing it on, so an edit in the
// list does not fail because of the store.
void InstrumentTypeNotifier::saveCustomTypes() const
{
    if (!m_store)
        return;
    try {
        saveCustomInstrumentTypes(*m_store);
        logDebug(QStringLiteral("Custom instruments saved to storage"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error saving custom instruments: %1").arg(errorText(e)));
    }
}

} // namespace velto
