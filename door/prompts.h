// The press-a-key prompts and the text-file display.
#pragma once

#include <cstdint>
#include <string>

#include "door/session.h"

namespace tarvo {

void PressEnter(Session& s);
void PressEnterOrExit(Session& s);

// fileName loses its surrounding blanks in the caller's variable. pauseAfter 1:
// PressEnter afterwards; startMode 1: clear both screens first.
void ShowFile(Session& s, std::string& fileName, int16_t pauseAfter, int16_t startMode);

}  // namespace tarvo
