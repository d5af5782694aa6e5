// The door's configuration file: line 1 the drop file's path, line 2 the
// BBS's name, lines 3 and 4 the operator's first and last name (lines 5 and 6,
// for GTUSER.BBS only, are read later by GetSys).
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace tarvo {

// Reads lines 1 to 4 into the record and leaves the file open in s.config,
// positioned at line 5. A missing file is Fault 53, fewer than four lines
// Fault 62, both from the kernel.
void ReadConfiguration(Session& s, const std::string& path);

// The first "%PCBDRIVE%", then the first "%PCBDIR%" (either in any case)
// replaced by the environment's values; an unset variable gives "".
std::string ExpandPcbVariables(std::string_view path);

}  // namespace tarvo
