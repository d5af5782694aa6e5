// Opens the caller's line with the door's own arguments, as at start-up and
// at every idle re-initialisation: the caller's port, the interrupt line from
// the command line, 8 data bits, no parity, the speed the BBS left, RTS/CTS.
#pragma once

#include <cstdint>

#include "door/line_choice.h"
#include "session/session.h"

namespace tarvo {

// The port to open: ComPort, or 1 when the host names the caller's line
// itself and the drop file gave port 0.
int16_t CallerPort(const CallerRecord& caller, const EnvLookup& env = ProcessEnv);

void OpenCallerLine(Session& s);

}  // namespace tarvo
