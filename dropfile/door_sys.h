// DOOR.SYS, drop-file kind 3 (and the companion of kind 8): 52 lines, one
// value per line. The bytes-level reader is separate from the file so that
// the fuzzer can drive it without a file per input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"

namespace tarvo {

// The lines a DOOR.SYS must have; anything after them is ignored.
constexpr size_t kDoorSysLines = 52;

// Takes the fields out of a DOOR.SYS already read: Fault 62 when the file
// has fewer than 52 lines.
void TakeDoorSysBytes(CallerRecord& c, std::string_view bytes);

// The 52 lines the writer puts back, without their line ends.
std::vector<std::string> DoorSysLinesOf(const CallerRecord& c);

// Minutes after midnight of a DOOR.SYS log-on time: the number of its first
// two characters times 60 plus the number of its last two; a 12-hour time
// with "am" or "pm" after it is taken as such ("4:59 pm" gives 1019).
int16_t DoorSysLogonMinute(std::string_view logonTime);

}  // namespace tarvo
