// Caller input with the operator's keys: the only way the door reads keys, and
// the door's heartbeat while it waits. The result is left in
// the session's inputText.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/session.h"

namespace tarvo {

void DoorInput(Session& s, int16_t maxLength, int32_t timeLimit, int16_t foreground,
               int16_t background);

// lastKeyCode := the key's first two bytes (padded with NULs) as a
// little-endian 16-bit number.
void SetKeyCode(Session& s, std::string_view keyText);

}  // namespace tarvo
