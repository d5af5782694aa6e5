// A host that relays the door's pseudo-terminal as WWIV's does: each pass it
// waits for output, stops as soon as the door has exited, and only then reads
// one byte. What the door wrote in its last moments reaches the caller only
// if the door is still there while the relay reads it: the farewell must
// arrive whole however the door is left, stay a moment, and the door must
// not linger after a hang-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/stepped_clock.h"

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using WallClock = std::chrono::system_clock;

// When the file was last written, as the kernel stamped it: a test kept from
// running meanwhile does not move it.
WallClock::time_point WrittenAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

struct RelayCase {
  const char* name;
  // At the menu: the way out.
  std::function<void(DoorProcess&, SteppedClock&)> leave;
  bool operatorWatches = false;  // a console beside the host (for F8)
  bool steppedClock = false;     // the door's clock is set by the test
  bool farewell = true;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class RelayingHost : public ::testing::TestWithParam<RelayCase> {};

TEST_P(RelayingHost, TheFarewellArrivesWholeAndOnlyItWaits) {
  const RelayCase& c = GetParam();
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  SteppedClock clock(dir.path());
  DoorRun run = dir.Run();
  std::optional<SocketLine> none;
  GiveLine(run, HostLine::kStdioPty, none, -1);
  run.env = {{"DOOR_LINE", "stdio"}};
  run.relaysByteByByte = true;
  run.consoleBesideStdio = c.operatorWatches;
  if (c.steppedClock) clock.Steer(run);
  const int64_t firstMinute = WallMinute();
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));

  const auto left = Clock::now();
  c.leave(door, clock);
  auto shown = left;
  if (c.farewell) {
    ASSERT_TRUE(door.WaitForCaller("Thank you for using Tarvo"));
    ASSERT_TRUE(door.WaitForCaller("Please wait while The Test BBS reloads."));
    shown = Clock::now();
  }
  ASSERT_TRUE(door.WaitFor([&] { return !door.running(); }, "the door's end"));
  const auto ended = Clock::now();
  const auto endedOnTheWall = WallClock::now();
  EXPECT_EQ(door.Exit(), 0);
  if (!c.farewell) {
    EXPECT_EQ(door.caller().Dump().find("Thank you"), std::string::npos) << door.Describe();
    EXPECT_LT(ended - left, milliseconds(1000));
  } else if (!c.steppedClock) {
    // The farewell stays about a second. It is counted from the drop file's
    // write-back, which follows the farewell at once: a pseudo-terminal
    // holds the farewell for its reader and the door goes on, and a test
    // kept from running would see it late. The door's end waits 2 s at most.
    EXPECT_GE(endedOnTheWall - WrittenAt(dir.File("DOOR.SYS")), milliseconds(800));
    EXPECT_LE(ended - shown, milliseconds(2000));
  }
  if (c.steppedClock) {
    ExpectDoorSysWrittenBack(dir, "60");
  } else {
    ExpectAnHoursCallWrittenBack(dir, firstMinute);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RelayingHost,
    ::testing::Values(
        RelayCase{.name = "Quit",
                  .leave = [](DoorProcess& door, SteppedClock&) { door.CallerTypes("q\r"); }},
        RelayCase{.name = "OperatorsF8",
                  .leave = [](DoorProcess& door, SteppedClock&) { door.OperatorTypes("\x1b[19~"); },
                  .operatorWatches = true},
        RelayCase{.name = "KeyboardTimeout",
                  .leave =
                      [](DoorProcess& door, SteppedClock& clock) {
                        clock.Set("10:04:01");
                        ASSERT_TRUE(door.WaitForCaller("Keyboard timeout after 4.0 minutes"));
                      },
                  .steppedClock = true},
        RelayCase{.name = "HangUpSignal",
                  .leave = [](DoorProcess& door, SteppedClock&) { door.Signal(SIGHUP); },
                  .farewell = false},
        RelayCase{.name = "CarrierLoss",
                  .leave = [](DoorProcess& door, SteppedClock&) { door.HangUp(); },
                  .farewell = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
