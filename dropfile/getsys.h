// The GETSYS module: reads the drop file named by DropFilePath into the caller
// record, choosing the reader by the end of the path.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/session.h"

namespace tarvo {

// Ends the program with the configuration error for an unknown name; readers
// end it with their own message or a Fault.
void GetSys(Session& s);

// The kind whose reader GetSys runs for this upper-cased path, or kNoDropFile
// for a name it does not know.
int16_t DropFileKindForPath(std::string_view path);

}  // namespace tarvo
