// The operator's chat, started by the operator's key: the sysop and the caller
// type to each other on both screens while the caller's clock stands still.
#pragma once

#include "session/session.h"

namespace tarvo {

// Returns once the operator presses ESC.
void OperatorChat(Session& s);

// A character typed into a chat line: when the other side typed the line so
// far, it is ended and this one starts the next.
void TakeChatTurn(Session& s, Session::ChatSide side);

}  // namespace tarvo
