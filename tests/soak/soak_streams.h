// What the caller and the operator type in a soak call: the keys that move
// through the ballot mixed with text, control bytes, escape sequences of
// every kind, cursor reports, telnet commands and floods.
#pragma once

#include <string>

#include "soak/soak_plan.h"

namespace tarvo::soak {

// The next piece of the caller's stream.
std::string CallerChunk(Random& random);
// The next piece of the operator's stream: the console's keys as an xterm
// sends them, and junk.
std::string OperatorChunk(Random& random);

}  // namespace tarvo::soak
