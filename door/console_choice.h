// Which terminal is the operator's console. Only the sysop names it, through
// DOOR_CONSOLE, since whoever holds the console holds the operator's keys (a
// shell, time, security level):
//   a terminal's path (/dev/tty1, /dev/pts/4): that terminal;
//   tty: the door's controlling terminal (a local run, a sysop watching a
//        serial BBS from the terminal that started it);
//   socket:PATH: a Unix-domain socket that the sysop attaches to from any
//        terminal with tarvo-console (a PATH ending in "/" is a folder
//        holding node<N>.sock for each node);
//   none, or unset: no console (an unattended node).
// The door's own terminal is never taken on its own: under a host that runs
// the door on standard input and output that terminal is the caller's. A
// console that turns out to be the caller's line is refused when the line
// opens (posix_console.h).
#pragma once

#include <string>

#include "door/line_choice.h"

namespace tarvo {

enum class ConsoleKind { kNone, kControllingTerminal, kDevice, kSocket, kInvalid };

struct ConsoleTarget {
  ConsoleKind kind = ConsoleKind::kNone;
  std::string device = {};   // kDevice: the terminal; kSocket: the socket or its folder
  std::string setting = {};  // the variable as set, for messages ("DOOR_CONSOLE=tty")
  std::string error = {};    // kInvalid: what is wrong with the value
};

ConsoleTarget ChooseConsole(const EnvLookup& env = ProcessEnv);

}  // namespace tarvo
