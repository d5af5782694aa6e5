// What the door will do with a drop file in an environment, in a sysop's
// words: the caller's line, the operator's console, the caller's character
// set, and the refusal it would
// make. The door's start-up and tarvo-dropfile say the same things.
#pragma once

#include <functional>
#include <string>

#include "door/console_choice.h"
#include "door/line_choice.h"
#include "dropfile/caller_record.h"

namespace tarvo {

struct RunPlan {
  std::string line;     // "stdio (DOOR_LINE)", "none, a local run (DOOR.SYS line 1 \"COM1\")"
  std::string console;  // "tty, the door's controlling terminal (DOOR_CONSOLE=tty)"
  std::string charset;  // "utf-8 (DOOR_CHARSET=utf-8)", "found out by the ANSI test (...)"
  std::string refusal;  // empty when the door runs
  std::string warning;  // empty when nothing looks amiss
};

// Why the door could not listen at a console socket's path ("" when nothing
// keeps it from it): the host's look at the folder, handed down.
using SocketPathCheck = std::function<std::string(const std::string& socketPath)>;

// What else only the host can tell of the line and the console the
// environment names; the door's start-up finds the same when it opens them.
struct HostLooks {
  // The descriptor was open when the program started.
  std::function<bool(int fd)> handed = [](int) { return true; };
  // Why the terminal named cannot be the console; empty when it can.
  std::function<std::string(const ConsoleTarget&)> consoleProblem = [](const ConsoleTarget&) {
    return std::string();
  };
};

// A host that names the caller's line itself runs every caller remote, even
// one whose drop file says the port is local.
void DecideLocalMode(CallerRecord& c, const EnvLookup& env = ProcessEnv);

// The record as GetSys and DecideLocalMode left it. Without a check, a
// console socket counts as one the door can listen at.
RunPlan PlanRun(const CallerRecord& c, const EnvLookup& env = ProcessEnv,
                const SocketPathCheck& socketProblem = {}, const HostLooks& looks = {});

// Why a local run with no usable console is refused, and the fix.
std::string LocalRunRefusal(const CallerRecord& c);

// A local run whose only console is a socket runs, but no caller is served:
// why, and the fix; empty for any other run.
std::string LocalRunWarning(const CallerRecord& c, const EnvLookup& env = ProcessEnv);

}  // namespace tarvo
