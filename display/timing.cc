#include "display/timing.h"

#include "base/day_clock.h"

namespace tarvo {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kMinutesPerDay = 1440;

}  // namespace

int32_t SecondsOfDay(Clock& clock) {
  const LocalTime t = clock.Now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int16_t ClockMinute(Clock& clock) {
  const LocalTime t = clock.Now();
  return static_cast<int16_t>(t.hour * 60 + t.minute);
}

int32_t SecondsSince(int32_t a, int32_t b) { return ForwardWithinDay(a, b, kSecondsPerDay); }

int32_t MinutesSince(int32_t a, int32_t b) { return ForwardWithinDay(a, b, kMinutesPerDay); }

// The door's own cursor stands for the console's: a terminal cannot be asked
// where its cursor is without a round trip through its input.
void StepBack(int16_t& row, int16_t& col) {
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = 80;
  }
}

void LocalBackspace(Console& console, int16_t& row, int16_t& col) {
  StepBack(row, col);
  console.MoveCursor(row, col);
  console.Write(" ");
  console.MoveCursor(row, col);
}

}  // namespace tarvo
