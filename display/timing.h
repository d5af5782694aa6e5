// Console and timing helpers: the clock in seconds since midnight and the
// local destructive backspace (waits of whole seconds are in
// display/fixed_wait.h).
#pragma once

#include <cstdint>

#include "seams/clock.h"
#include "seams/console.h"

namespace tarvo {

// hours * 3600 + minutes * 60 + seconds of the time of day, 0 to 86399.
int32_t SecondsOfDay(Clock& clock);
// hours * 60 + minutes of the time of day, 0 to 1439.
int16_t ClockMinute(Clock& clock);
// b - a in seconds of the day, taken modulo one day, so that a wait across
// midnight counts forward. A difference of more than half a day means the
// clock was set back (daylight saving ends, a correction): it counts as 0,
// never as a day of idleness.
int32_t SecondsSince(int32_t a, int32_t b);
// The same for clock minutes (0 to 1439).
int32_t MinutesSince(int32_t a, int32_t b);

// One place back from (row, col): to column 80 of the row above from column
// 1; the top-left corner stays.
void StepBack(int16_t& row, int16_t& col);

// Blanks the cell left of the local cursor at (row, col), wrapping to column 80
// of the row above from column 1 (the top-left corner stays), and leaves the
// blanked cell's position in row and col.
void LocalBackspace(Console& console, int16_t& row, int16_t& col);

}  // namespace tarvo
