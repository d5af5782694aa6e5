// The real clock: the libc time of day in the local time zone and nanosleep,
// both of which libfaketime steers, so end-to-end tests can run the door's
// minutes and midnights fast.
#pragma once

#include <cstdint>

#include "seams/clock.h"

namespace tarvo {

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
  void SleepMs(int64_t ms) override;
  std::optional<int64_t> MsToNextSecond() override;
  int64_t SteadyMs() override;
};

}  // namespace tarvo
