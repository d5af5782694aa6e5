// The caller's character set as the sysop sets it, through DOOR_CHARSET:
//   auto, or unset: the ANSI test finds it out (one UTF-8 character drawn
//         before the cursor-position request: a UTF-8 terminal moves one
//         column, an 8-bit one three);
//   cp437: the PC's own bytes, whatever the terminal;
//   utf-8 (or utf8): the PC glyphs as Unicode, whatever the terminal.
// Case does not matter. A local run has no caller's terminal: the console's
// locale decides. The door's start-up and tarvo-dropfile both ask here.
#pragma once

#include <optional>
#include <string>

#include "door/line_choice.h"
#include "dropfile/caller_record.h"

namespace tarvo {

struct CharsetChoice {
  std::optional<CallerCharset> forced = std::nullopt;  // nothing: found out by the ANSI test
  std::string setting = {};  // the variable as set ("DOOR_CHARSET=cp437"), or empty
  std::string error = {};    // a value the door does not know, taken as auto
};

CharsetChoice ChooseCharset(const EnvLookup& env = ProcessEnv);

}  // namespace tarvo
