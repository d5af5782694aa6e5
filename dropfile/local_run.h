// What in the drop file made the run a local one, quoted for the message
// that refuses a local run nobody can operate.
#pragma once

#include <string>

#include "dropfile/caller_record.h"

namespace tarvo {

// For example: DOOR.SYS line 1 "COM1", DOOR32.SYS line 1 "0".
std::string LocalRunEvidence(const CallerRecord& c);

}  // namespace tarvo
