#pragma once

// One of the user's instrument categories: a name, a colour, the display
// name of its routing destination and the instrument types that belong to it.

#include "core/models/instrument_type.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

class InstrumentClass {
public:
    // Without a name the category shows its id.
    InstrumentClass(quint32 color, QString id, InstrumentTypeList types,
                    std::optional<QString> name = std::nullopt, QString routeOutput = {});

    QString id;
    quint32 color = 0xFF000000;   // ARGB, given to the category's tracks
    QString route;                // destination display name; empty = none
    InstrumentTypeList types;     // in order
    QString name;                 // the name as the user edits it
    bool expanded = false;        // settings row unfolded; in memory only

    const QString &getName() const { return name; }

    // Keys "id", "name", "color", "route", "types".
    Json toJson() const;
    // "id", "color" and "types" are required; a missing "route" reads as
    // empty text and a missing "name" as the id. Throws RecordFormatError.
    static InstrumentClass fromJson(const Json &j);

    // Whether a track's instrument type text belongs to this category: it
    // equals the name or one of the types' ids, ignoring letter case.
    bool matchesInstrumentType(const QString &instrumentType) const;

    bool operator==(const InstrumentClass &) const = default;
};

using InstrumentClassList = QList<InstrumentClass>;

Json instrumentClassesToJson(const InstrumentClassList &classes);
InstrumentClassList instrumentClassesFromJson(const Json &list);

} // namespace velto
