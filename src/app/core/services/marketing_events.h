#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class PreferenceStore;

// Sends a marketing event to the web application once per installation:
// POST <domainName>/api/brevo/event (the deployment's web application) {"event_name": name} with the access
// token as bearer. The preference named by the event (in `store`, which
// outlives the send) counts the sends plus one; once it is above 1 nothing
// more is sent. Never throws: a failure is logged ("Error event: ...") and
// the next call tries again.
QCoro::Task<void> sendBrevoEvent(QString domainName, QString accessToken, QString eventName,
                                 PreferenceStore &store);

} // namespace velto
