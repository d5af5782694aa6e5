// The clock of the day, which has no date: the time of day in seconds or
// minutes since midnight, and differences on it. A later time of day is later
// the same day, and an earlier one the next day only when it lies more than
// half a day back (a call across midnight). A time a little ahead of "now"
// (two machines' clocks apart, the clock set back in autumn) is no time at
// all rather than most of a day.
#pragma once

#include <cstdint>

#include "seams/clock.h"

namespace tarvo {

// hours * 3600 + minutes * 60 + seconds of the time of day, 0 to 86399.
int32_t SecondsOfDay(Clock& clock);
// hours * 60 + minutes of the time of day, 0 to 1439.
int16_t ClockMinute(Clock& clock);

// The units of a day (seconds or minutes) from a to b, as above.
int32_t ForwardWithinDay(int32_t a, int32_t b, int32_t unitsPerDay);
// b - a in seconds of the day, taken modulo one day, so that a wait across
// midnight counts forward. A difference of more than half a day means the
// clock was set back (daylight saving ends, a correction): it counts as 0,
// never as a day of idleness.
int32_t SecondsSince(int32_t a, int32_t b);
// The same for clock minutes (0 to 1439).
int32_t MinutesSince(int32_t a, int32_t b);

}  // namespace tarvo
