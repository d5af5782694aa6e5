// The host's kernel release as uname reports it ("6.1.0-13-amd64"). The
// program reads it once at start and hands it down in the Session, so that
// the door's version check reads a text and makes no system call of its own.
#pragma once

#include <string>

namespace tarvo {

// Empty when uname fails.
[[nodiscard]] std::string KernelRelease();

}  // namespace tarvo
