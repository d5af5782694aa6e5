// tarvo-console on the host: attaching the terminal it runs on to a node's
// console socket, and listing the nodes whose sockets are in a folder. Both
// give the exit code and write their messages on standard error.
#pragma once

#include <string>

namespace tarvo {

// The detach key: Ctrl-].
constexpr char kDetachKey = 0x1D;

// Raw mode from the first drawing on; the terminal is put back as it was on
// every way out (detach, the door ending, the terminal closing, a signal).
int AttachConsole(const std::string& path);

int ListNodes(const std::string& folder);

}  // namespace tarvo
