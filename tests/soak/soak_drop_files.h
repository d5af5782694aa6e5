// The drop files a soak call gets: the real samples BBS software wrote (read
// in place from the shared folder), copies of them damaged at random, and a
// DOOR.SYS of the soak's own with the port and the minutes the call needs.
#pragma once

#include <string>

#include "soak/soak_plan.h"

namespace tarvo::soak {

// A DOOR.SYS on the port given ("COM0:" for a local caller) with these
// minutes left.
DropFile OwnDoorSys(const std::string& port, int minutesLeft);

// A sample, or a damaged copy of one or of the soak's own DOOR.SYS.
DropFile DrawDropFile(Random& random);

}  // namespace tarvo::soak
