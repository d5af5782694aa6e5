// Interrupted system calls are started again here and nowhere else: the
// door's signals (hang-up, the operator's keys, the time) only set flags, so a
// read, write, open or lock they cut short is simply tried again. A wait that
// a signal should end early (poll for the line) does not use this.
#pragma once

#include <cerrno>

namespace tarvo {

// Calls `call` until it returns anything but a negative result with errno
// EINTR, and returns that result; errno still holds the failure's number.
template <typename Call>
[[nodiscard]] auto RetryOnEintr(Call&& call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace tarvo
