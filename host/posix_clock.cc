// The clock's calls: clock_gettime for the time of day and the steady
// milliseconds, localtime_r for the fields, and nanosleep resumed after a
// signal, so a wait is never cut short.
#include "host/posix_clock.h"

#include <cerrno>
#include <ctime>

#include "base/eintr.h"
#include "host/posix_io.h"

namespace tarvo {

LocalTime SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Rounded up, so that a wait of this long ends inside the next second.
std::optional<int64_t> SystemClock::MsToNextSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (1000000000L - now.tv_nsec + 999999L) / 1000000L;
}

// A signal cuts nanosleep short; the rest of the wait is slept after it.
void SystemClock::SleepMs(int64_t ms) {
  if (ms <= 0) return;
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // Only EINTR can end it early here (the times are valid), and that is retried.
  (void)RetryOnEintr([&] { return nanosleep(&left, &left); });
}

int64_t SystemClock::SteadyMs() { return MonotonicMs(); }

}  // namespace tarvo
