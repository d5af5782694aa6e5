// The start-up's check of the operating system's version, which on this host
// is the kernel release: its first two numbers stand for the version, so the
// version texts read as they do on any host.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/session.h"

namespace tarvo {

struct DosVersionNumber {
  int16_t major = 3;
  int16_t minor = 0;
};

// The version of a kernel release: "6.1.0-13-amd64" gives 6 and 1. A release
// that cannot be read, or one older than 3, gives 3 and 0: every Linux host
// runs the door.
DosVersionNumber DosVersion(std::string_view kernelRelease);

// Below major version 3: the refusal on the local screen, 3 seconds, and
// ExitDoor without a farewell (which finds no drop file read yet).
void RequireDosMajor(Session& s, int16_t major);

}  // namespace tarvo
