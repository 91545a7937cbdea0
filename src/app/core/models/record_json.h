#pragma once

// Typed reads of record fields from their JSON forms. "Missing" means the key
// is absent or its value is null: the caller's fallback applies. A value of
// another type than the field's is a RecordFormatError, so a caller gets an
// error and no record instead of a half-read one.

#include "core/utils/errors.h"
#include "core/utils/json.h"

#include <QString>
#include <optional>

namespace velto {

// A record's JSON form holds a value of the wrong type (or is no map at all).
class RecordFormatError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

namespace field {

// The map itself; throws when `j` is not a JSON object. `record` names the
// record in the message.
const Json &object(const Json &j, const char *record);

// The value under `key`, or nullptr when the key is absent or null.
const Json *find(const Json &obj, const char *key);

bool isMissing(const Json &obj, const char *key);

QString text(const Json &obj, const char *key, const QString &fallback = {});
std::optional<QString> optionalText(const Json &obj, const char *key);
QString requiredText(const Json &obj, const char *key);

bool flag(const Json &obj, const char *key, bool fallback);

// Integer fields read numbers as json::asInteger does: a real is cut towards
// zero, a value beyond the field's type fails.
qint64 integer(const Json &obj, const char *key, qint64 fallback);
qint64 requiredInteger(const Json &obj, const char *key);
std::optional<qint64> optionalInteger(const Json &obj, const char *key);

// An integer field that must fit in 32 bits (a count, a rate, a depth).
int int32(const Json &obj, const char *key, int fallback);

// A 32-bit ARGB colour written as an integer.
quint32 argb(const Json &obj, const char *key, quint32 fallback);
quint32 requiredArgb(const Json &obj, const char *key);

double real(const Json &obj, const char *key, double fallback);

// A list of texts; missing gives an empty list, a non-text element fails.
QStringList textList(const Json &obj, const char *key);

// A map value as it stands; missing gives an empty map.
Json map(const Json &obj, const char *key);

// A list value as it stands; missing gives an empty list.
const Json &list(const Json &obj, const char *key);

// A list value itself (for example the element of another list): null
// gives an empty list, any other non-list fails. `what` names it.
const Json &listValue(const Json &v, const char *what);

// Throws the type error for `key`.
[[noreturn]] void typeError(const char *key, const char *expected);

} // namespace field
} // namespace velto
