#pragma once

// One kind of instrument (a kick, a cymbal, ...) that an audio file can be
// recognised as: built in, or made by the user.

#include "core/utils/json.h"

#include <QList>
#include <QString>

namespace velto {

class InstrumentType {
public:
    InstrumentType(QString id, QString name, bool isCustom = false);
    static InstrumentType custom(QString id, QString name);

    QString id;   // for the built-in types it equals the name
    QString name;
    bool isCustom = false;

    InstrumentType copy() const { return *this; }

    // Keys "id", "name", "isCustom".
    Json toJson() const;
    // "id" is required; a missing "name" gives the id, a missing "isCustom"
    // false. Throws RecordFormatError otherwise.
    static InstrumentType fromJson(const Json &j);

    // Two types are the same type when their ids are equal.
    bool operator==(const InstrumentType &other) const { return id == other.id; }
};

using InstrumentTypeList = QList<InstrumentType>;

} // namespace velto
