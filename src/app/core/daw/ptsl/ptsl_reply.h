#pragma once

#include "core/daw/ptsl/ptsl_messages.h"
#include "core/utils/json.h"

#include <QString>

namespace velto {

// Name of a command as Pro Tools spells it ("GetTrackList"); the number for
// one the program does not know.
QString commandName(int command);
QString commandName(PtslCommand command);

// Text of a failed call, with the transport's status.
QString transportErrorText(const PtslCallResult &result);

// True when the reply carries a non-blank error JSON.
bool hasErrorJson(const PtslResponse &response);

// The reply body read as a JSON object; a body that is not one fails with
// PtslError carrying the reader's complaint.
Json decodeObject(const PtslResponse &response);

} // namespace velto
