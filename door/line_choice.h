// Which host line a port number means. The sysop names lines through the
// environment; the drop file's own hint (DOOR32.SYS) comes after them. For
// port n (1 and up) the first of these that applies wins:
//   1. DOOR_LINE: the caller's line whatever the drop file says (a host that
//      writes COM0 for callers on standard input and output sets
//      DOOR_LINE=stdio, and the kernel then opens port 1);
//   2. DOOR_COM<n>;
//   3. DOOR_SOCKET_FD=N, the same as DOOR_COM<n>=fd:N;
//   4. a DOOR32.SYS telnet line: a handle above 0 is the socket to use, a
//      handle of 0 or -1 means standard input and output;
//   5. the serial device /dev/ttyS<n-1>.
// Port 0 leaves the line closed. A value is a device path, "fd:N" (a
// descriptor the BBS left open for the door), "fd:N,raw" (the same, with no
// telnet on a socket), "stdio" or "stdio,raw" (the door's own standard input
// and output). A variable set to the empty text counts as not set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/caller_record.h"

namespace tarvo {

enum class LineKind { kClosed, kDevice, kDescriptor, kStdio, kInvalid };

struct LineTarget {
  LineKind kind = LineKind::kClosed;
  std::string device = {};  // kDevice
  int fd = -1;              // kDescriptor
  bool raw = false;         // no telnet even when the line is a socket
  std::string source = {};  // what named the line, for messages ("DOOR_COM1", "DOOR32.SYS" ...)
  std::string error = {};   // kInvalid: what is wrong with the value
};

// The value of an environment variable, nothing when unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnv(const std::string& name);

LineTarget ChooseLine(int port, const CallerRecord& caller, const EnvLookup& env = ProcessEnv);

// True when DOOR_LINE names the caller's line: the run is remote even when the
// drop file says local port 0.
bool HostNamesLine(const EnvLookup& env = ProcessEnv);

// Why a descriptor named for the line is not the caller's: the program was
// not started with it open.
std::string DescriptorNotHanded(const std::string& source, int fd);

}  // namespace tarvo
