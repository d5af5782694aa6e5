// The press-a-key prompts that hold a page on the caller's screen until the
// caller has read it.
#pragma once

#include "session/session.h"

namespace tarvo {

void PressEnter(Session& s);
// True when the caller chose E, to leave the file.
bool PressEnterOrExit(Session& s);

}  // namespace tarvo
