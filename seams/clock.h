// The time of day and whole-second waits. The real clock is the libc clock
// (which libfaketime can steer); tests use a fake that they advance by hand.
#pragma once

#include <cstdint>
#include <optional>

namespace tarvo {

struct LocalTime {
  int year = 1970;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
  int second = 0;   // 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Sleeps about the given number of milliseconds (a real sleep, never a busy wait).
  virtual void SleepMs(int64_t ms) = 0;
  // Milliseconds until the time of day turns to its next whole second (1 to
  // 1000), where the clock can tell.
  virtual std::optional<int64_t> MsToNextSecond() { return std::nullopt; }
  // Milliseconds of a clock that never jumps, for waits shorter than a second.
  virtual int64_t SteadyMs() = 0;
};

}  // namespace tarvo
