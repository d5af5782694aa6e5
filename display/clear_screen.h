// A clear of both screens, which starts every page the door draws: the
// caller's in the page's background colour (a form feed for a caller without
// ANSI), the operator's with the bars drawn again below it.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// Clears both screens in background bg, normalised first (8 to 31 wrap into
// 0 to 7, 32 and above are black). Returns the background used.
int16_t ClearScreen(Session& s, int bg);

}  // namespace tarvo
