// Arithmetic on the clock seam's time of day. The wrap of a difference into one
// day is done here once, so that every idle count, time limit and minute
// figure agrees at midnight and when the clock is set back.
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

int32_t ForwardWithinDay(int32_t a, int32_t b, int32_t unitsPerDay) {
  int32_t diff = (b - a) % unitsPerDay;
  if (diff < 0) diff += unitsPerDay;
  return diff > unitsPerDay / 2 ? 0 : diff;
}

int32_t SecondsSince(int32_t a, int32_t b) { return ForwardWithinDay(a, b, kSecondsPerDay); }

int32_t MinutesSince(int32_t a, int32_t b) { return ForwardWithinDay(a, b, kMinutesPerDay); }

}  // namespace tarvo
