/*
 * Holds the process's one gate, built on the first call.
 */
#include "core/utils/first_frame_gate.h"

namespace velto::detail {

FirstFrameGate &firstFrameGate()
{
    static FirstFrameGate gate;
    return gate;
}

} // namespace velto::detail
