// The host's version as the door's start-up check wants it: the kernel release
// that uname reports, read as major and minor numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// "6.1.0-13-amd64" gives 6 and 1. A release that cannot be read, or one older
// than 3, gives 3 and 0: every Linux host runs the door.
void ParseKernelRelease(std::string_view release, int16_t& major, int16_t& minor);

}  // namespace tarvo
