// The start-up's check of the operating system's version.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// Below major version 3: the refusal on the local screen, 3 seconds, and
// ExitDoor("N") (which finds no drop file read yet).
void RequireDosMajor(Session& s, int16_t major);

}  // namespace tarvo
