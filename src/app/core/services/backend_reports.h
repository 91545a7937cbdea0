#pragma once

#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/utils/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class BackendClient;
class ProcessRunner;

// Reports written to the hosted backend's tables through the client given,
// which outlives the report. Each is best effort: a failure (nobody signed
// in, no network, a refusal) is printed to the log and the caller's
// operation goes on; none of them throws.

// {"email": the signed-in user's e-mail, "velto_instrument": the short
// forms of the tracks} into "instrument_list".
QCoro::Task<void> sendInstrumentsToSupa(BackendClient &backend, InstrumentList instruments);
// {"email", "velto_classes": the categories' JSON forms} into
// "instrument_list".
QCoro::Task<void> sendInstrumentClassesToSupa(BackendClient &backend, InstrumentClassList categories);
// {"who": the e-mail of the current session's user or null, "old_name",
// "new_name"} into "naming".
QCoro::Task<void> sendNamingToSupa(BackendClient &backend, QString oldName, QString newName);

// The system's name in the usage row: "macos" on a Mac (Qt's product type
// "osx" or "macos"), else the product type itself.
QString usagePlatformName(const QString &productType);
// The usage row of one sign-in: {"email", "system": {"platform", "hostmane"
// (the local host name), "os_version" (the system's pretty name),
// "processors", "arch", "app_version"}}.
Json usageRow(const QString &email, const QString &arch);
// Inserts the usage row, with the machine's architecture (uname -m), into
// "usage". A failure is logged as "Error sending usage: " and the error.
QCoro::Task<void> sendUsageSupa(BackendClient &backend, QString email, ProcessRunner &runner);

// Inserts one row; a failure is printed with the table's name.
QCoro::Task<void> insertBestEffort(BackendClient &backend, QString table, Json row);

} // namespace velto
