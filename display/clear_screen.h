// A clear of both screens, which starts every page the door draws: the
// caller's in the page's background colour (a form feed for a caller without
// ANSI), the operator's with the bars drawn again below it.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// Clears both screens in background bg, normalised in the caller's variable.
void ClearScreen(Session& s, int16_t& bg);
void ClearScreen(Session& s, int bg);

}  // namespace tarvo
