#pragma once

// The limits json::parse holds text from outside to (see json.h).

namespace velto::json {

// Objects with more keys than this are refused as a JsonDecodeError: a key
// is found in an object by a walk through its keys, so a larger object makes
// every later look-up and copy slow. Reading itself stays linear in the
// size of the text.
inline constexpr int maxMembers = 10'000;

} // namespace velto::json
