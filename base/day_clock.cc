#include "base/day_clock.h"

namespace tarvo {

int32_t ForwardWithinDay(int32_t a, int32_t b, int32_t unitsPerDay) {
  int32_t diff = (b - a) % unitsPerDay;
  if (diff < 0) diff += unitsPerDay;
  return diff > unitsPerDay / 2 ? 0 : diff;
}

}  // namespace tarvo
