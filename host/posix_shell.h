// The operator's command interpreter on the host: $SHELL, or /bin/sh,
// interactive on a terminal, with the default signal actions, until the
// operator leaves it. Shared by the console on a terminal and the console
// on a socket (which gives it a pseudo-terminal of its own).
#pragma once

#include <sys/types.h>

namespace tarvo {

// foreground: the terminal is the door's controlling terminal, and the shell
// becomes its foreground process group, so that Ctrl-C in the shell reaches
// the shell's jobs and never the door. Otherwise the shell gets a session of
// its own with the terminal as its controlling terminal where it is free.
// The shell's pid, or -1 when no shell could be started (nothing left to wait for).
[[nodiscard]] pid_t StartShell(const char* shell, int inFd, int outFd, bool foreground);

// Waits for the shell to end; a stopped shell is woken, since nobody else
// could. The door's own signals (a hang-up) wait until it runs again.
void WaitForShell(pid_t pid);

// The door's process group takes its terminal back after a foreground shell.
void TakeForeground(int fd);

// $SHELL, or /bin/sh when it is not set.
const char* OperatorShellPath();

}  // namespace tarvo
