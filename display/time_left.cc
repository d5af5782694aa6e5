// The minute figures are counted across midnight from the door's start and
// kept within the 16 bits of the record's fields, so a long call can never
// wrap them.
#include "display/time_left.h"

#include <algorithm>
#include <cstdint>

namespace tarvo {

namespace {

constexpr int kMinutesPerDay = 1440;

int16_t Saturated(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

void UpdateTimeLeftAt(CallerRecord& caller, const LocalTime& now) {
  int nowMinute = now.hour * 60 + now.minute;
  if (caller.DoorStartMinute > nowMinute) nowMinute += kMinutesPerDay;  // past midnight
  const int inDoor = nowMinute - caller.DoorStartMinute;
  int used = nowMinute - caller.LogonMinute;
  if (used < 0) used += kMinutesPerDay;
  const int left = caller.MinutesRemaining - caller.TimeAdjust - inDoor;
  caller.NowMinute = Saturated(nowMinute);
  caller.MinutesInDoor = Saturated(inDoor);
  caller.MinutesUsed = Saturated(used);
  caller.MinutesLeft = Saturated(left < 1 ? 0 : left);
}

void UpdateTimeLeft(Session& s) { UpdateTimeLeftAt(s.caller, s.clock.Now()); }

}  // namespace tarvo
