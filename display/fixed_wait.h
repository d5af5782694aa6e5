// The door's fixed waits: whole seconds of real sleep that a caller who hangs
// up cuts short, so that a door whose caller has gone never holds the node for
// the rest of a pause (hosts send SIGHUP and expect the door gone within a few
// seconds). Built on the clock and line seams alone, in this header, so that
// the refusals of every module can wait the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "seams/clock.h"
#include "seams/line.h"

namespace tarvo {

// A fixed wait looks up this often, so it ends this soon after what it
// watches for.
inline constexpr int64_t kWaitSliceMs = 50;

// Sleeps about ms milliseconds in slices of kWaitSliceMs and stops early once
// stop() holds (asked before each slice). True when the whole time passed.
// The slices are summed rather than read off the clock, which may be set
// meanwhile.
inline bool SleepUnless(Clock& clock, int64_t ms, const std::function<bool()>& stop) {
  for (int64_t slept = 0; slept < ms; slept += kWaitSliceMs) {
    if (stop()) return false;
    clock.SleepMs(std::min(kWaitSliceMs, ms - slept));
  }
  return true;
}

// About n seconds; n of 0 or less returns at once. A hang-up (the signal, or
// the carrier gone, whether or not the line is open) ends the wait early.
// True when the whole time passed.
inline bool WaitSeconds(Clock& clock, Line& line, int n) {
  if (n <= 0) return true;
  return SleepUnless(clock, int64_t{n} * 1000, [&line] { return line.CarrierLost(); });
}

}  // namespace tarvo
