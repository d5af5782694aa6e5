// The time is written to libfaketime's file whole and renamed into place, so
// the door never reads half a time.
#include "e2e/stepped_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <utility>

namespace tarvo::testing {

SteppedClock::SteppedClock(const std::string& dir, std::string rate)
    : file_(dir + "/faketime.txt"), rate_(std::move(rate)) {
  Set("10:00:00");
}

void SteppedClock::Set(std::string_view timeOfDay) {
  // Renamed into place, so the door never reads a half-written time.
  const std::string next = file_ + ".new";
  std::ofstream(next) << "2026-01-05 " << timeOfDay << " " << rate_ << "\n";
  ASSERT_EQ(std::rename(next.c_str(), file_.c_str()), 0) << file_;
}

void SteppedClock::Steer(DoorRun& run) const {
  ASSERT_FALSE(FakeTimeLibrary().empty()) << "libfaketime is not installed (package faketime)";
  run.fakeTime.clear();  // it would win over the file
  run.env.emplace_back("LD_PRELOAD", FakeTimeLibrary());
  run.env.emplace_back("FAKETIME_TIMESTAMP_FILE", file_);
  run.env.emplace_back("FAKETIME_NO_CACHE", "1");
  // The line's and the keyboard's short timers keep real time.
  run.env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
}

}  // namespace tarvo::testing
