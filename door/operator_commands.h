// The operator's commands, carried out from inside DoorInput.
#pragma once

#include "door/session.h"

namespace tarvo {

// Acts on LastKeyCode by the operator-key table; other codes do nothing.
// Returns true when the key ended the input (ESC during a chat).
bool RunOperatorKey(Session& s);

void OperatorChat(Session& s);
void OperatorShell(Session& s);
void ToggleDisplay(Session& s);

}  // namespace tarvo
