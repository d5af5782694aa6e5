// A caller in the door, waiting at an input: a remote ANSI caller in colour
// with an hour left, the operator's display on, the clock at 10:00:00. Tests
// queue the caller's bytes and the operator's keys, script what happens at
// each idle wait, and read both screens through a terminal emulator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "door/door_input.h"
#include "support/caught_fault.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {

// An input's result as a failing check shows it.
void PrintTo(const InputResult& result, std::ostream* os);

}  // namespace tarvo

namespace tarvo::testing {

// Scan codes of the operator's extended keys.
enum Scan : int {
  kScanUp = 72,
  kScanDown = 80,
  kScanLeft = 75,
  kScanRight = 77,
  kScanHome = 71,
  kScanF3 = 61,
  kScanF4 = 62,
  kScanF5 = 63,
  kScanF7 = 65,
  kScanF8 = 66,
  kScanF9 = 67,
  kScanF10 = 68,
  kScanAltN = 49,
  kScanAltX = 45,
};

// How often needle occurs in haystack, overlapping ones too.
int Count(std::string_view haystack, std::string_view needle);

// Nothing shown anywhere on the screen.
bool IsBlank(const VtermScreen& screen);

class InputTest : public ::testing::Test {
 protected:
  InputTest();

  // One action per idle wait of the door, in order; waits after the last
  // one do nothing.
  void AtWaits(std::vector<std::function<void()>> steps);

  // What the caller and the operator see now.
  std::unique_ptr<VtermScreen> CallerScreen() const;
  std::unique_ptr<VtermScreen> OperatorScreen() const;

  // How many line ends the caller was sent.
  int CallerLineEnds() const;

  FakeSession fake;
  Session& s = fake.session;
  CallerRecord& c = fake.caller;

 private:
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

}  // namespace tarvo::testing
