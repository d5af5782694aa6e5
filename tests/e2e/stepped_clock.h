// A door clock that the test sets by hand, for the time limits: libfaketime
// reads the time from a file on every call, frozen at the time of day last
// written there (fractions of a second too), and the door's own sleeps run
// ten times faster unless the test asks for real time. A test puts
// the door at exactly 240 or 241 idle seconds without waiting for them.
#pragma once

#include <string>
#include <string_view>

#include "e2e/harness.h"

namespace tarvo::testing {

class SteppedClock {
 public:
  // Starts at 10:00:00 on 2026-01-05; the file lives in dir. rate: how much
  // faster than real time the door's sleeps run ("x1" for real time).
  explicit SteppedClock(const std::string& dir, std::string rate = "x10");
  // The door's clock now shows this time of day ("10:04:01").
  void Set(std::string_view timeOfDay);
  // Runs the door on this clock.
  void Steer(DoorRun& run) const;

 private:
  std::string file_;
  std::string rate_;
};

}  // namespace tarvo::testing
