// What the door will do with a drop file in an environment, in a sysop's
// words: the caller's line, the operator's console, and the refusal it would
// make. The door's start-up and tarvo-dropfile say the same things.
#pragma once

#include <string>

#include "door/line_choice.h"
#include "dropfile/caller_record.h"

namespace tarvo {

struct RunPlan {
  std::string line;     // "stdio (DOOR_LINE)", "none, a local run (DOOR.SYS line 1 \"COM1\")"
  std::string console;  // "tty, the door's controlling terminal (DOOR_CONSOLE=tty)"
  std::string refusal;  // empty when the door runs
};

// The record as GetSys left it.
RunPlan PlanRun(const CallerRecord& c, const EnvLookup& env = ProcessEnv);

// Why a local run with no usable console is refused, and the fix.
std::string LocalRunRefusal(const CallerRecord& c);

}  // namespace tarvo
