// The operator's help bar, drawn from the operator-key table: it sits in the
// door layer because the keys it lists are the door's.
#pragma once

#include "session/session.h"

namespace tarvo {

// Toggles between the help bar and the status bar.
void HelpLine(Session& s);

}  // namespace tarvo
