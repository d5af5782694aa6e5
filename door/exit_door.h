// Leaving the door: farewell lines when farewell is "Y" (any case), the drop
// file written back exactly once, the line released, exit code 0.
#pragma once

#include <string>

#include "session/session.h"

namespace tarvo {

[[noreturn]] void ExitDoor(Session& s, const std::string& farewell);

}  // namespace tarvo
