#pragma once

#include "core/daw/ptsl/ptsl_channel.h"
#include "core/utils/json.h"

#include <QString>

namespace velto {

// Name of a command as Pro Tools spells it ("GetTrackList").
QString commandName(int command);

// Text of a failed call, with the transport's status.
QString transportErrorText(const PtslCallResult &result);

// True when the reply carries a non-blank error JSON.
bool hasErrorJson(const ptsl::Response &response);

// The reply body read as a JSON object; a body that is not one fails with
// PtslError carrying the reader's complaint.
Json decodeObject(const ptsl::Response &response);

} // namespace velto
