// The CLREOL module: erase from a position to the end of the line, both sides.
#pragma once

#include "session/session.h"

namespace tarvo {

void ClrEol(Session& s, int row, int col, int bg);

}  // namespace tarvo
