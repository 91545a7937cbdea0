#pragma once

#include <stop_token>

namespace velto {

// How a long engine operation learns that the user asked it to stop: the
// operation holds a token and reads it between its steps; the side that
// started it keeps the source and requests the stop. A default token never
// stops. Nothing under way is interrupted.
using StopToken = std::stop_token;
using StopSource = std::stop_source;

} // namespace velto
