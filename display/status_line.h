// The operator's status bar on rows 24 and 25 of the local screen: who is on
// line and how much time is left, so the sysop watching a node sees the call
// at a glance. Drawn on the local console only.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// mode 2 refreshes the clocks only; any other value draws the whole bar. When
// the help bar is showing, mode is set to 1 in the caller's variable.
void StatusLine(Session& s, int16_t& mode);
void StatusLine(Session& s, int mode);

}  // namespace tarvo
