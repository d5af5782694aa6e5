// The press-a-key prompts that hold a page on the caller's screen until the
// caller has read it.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

void PressEnter(Session& s);

// PressEnter in two steps, for a screen drawn before its wait: the prompt
// drawn, then the wait for the key and the prompt erased, the cursor put
// back where the first step found it.
struct PromptSpot {
  int16_t row = 0;
  int16_t col = 0;
};
PromptSpot DrawPressEnter(Session& s);
void AwaitPressEnter(Session& s, PromptSpot spot);
// True when the caller chose E, to leave the file.
bool PressEnterOrExit(Session& s);

}  // namespace tarvo
