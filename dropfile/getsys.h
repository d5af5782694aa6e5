// The GETSYS module: reads the drop file named by DropFilePath into the caller
// record, choosing the reader by the end of the path.
#pragma once

#include "door/session.h"

namespace tarvo {

// Ends the program with the configuration error for an unknown name; readers
// end it with their own message or a Fault.
void GetSys(Session& s);

}  // namespace tarvo
