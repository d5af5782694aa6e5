// Differences on the clock of the day, which has no date: a later time of day
// is later the same day, and an earlier one the next day only when it lies
// more than half a day back (a call across midnight). A time a little ahead
// of "now" (two machines' clocks apart, the clock set back in autumn) is no
// time at all rather than most of a day.
#pragma once

#include <cstdint>

namespace tarvo {

// The units of a day (seconds or minutes) from a to b, as above.
int32_t ForwardWithinDay(int32_t a, int32_t b, int32_t unitsPerDay);

}  // namespace tarvo
