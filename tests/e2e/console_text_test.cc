// What reaches the operator's terminal from outside the door: a DOOR.SYS
// whose caller's name is made of control sequences, in a UTF-8 and a C
// locale. The raw bytes and the screen libvterm renders from them show the
// name as text; only the door's own sequences act.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

// The clipboard (OSC 52), the window title (OSC 0), a scrolling region, a
// cursor move, and 8-bit CSI and OSC. A DOOR.SYS line cannot hold CR or LF.
const std::string kHostileName =
    "EVE\x1b]52;c;SGVsbG8=\a\x1b]0;owned\a\x1b[2;5r\x1b[12;34H\x9b"
    "6n\x9d"
    "0;x\a!";

class HostileName : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileName, ReachesTheOperatorAsText) {
  const std::string locale = GetParam();
  DoorSysCaller caller;
  caller.name = kHostileName;
  BallotDir dir(caller);
  DoorRun run = FastRun(dir);
  run.env = {{"LANG", locale}};
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  const bool utf8 = locale == "C.UTF-8";
  ASSERT_TRUE(door.WaitFor(
      [&] {
        return door.console().Text(24, 1, 14) == (utf8 ? "1 (38400) EVE←" : "1 (38400) EVE?");
      },
      "the name in the status bar"));

  // The door's own screen stands: the bars below a caller's window that
  // still scrolls as the door set it.
  ASSERT_TRUE(door.WaitForConsole("Enter your selection"));
  EXPECT_EQ(door.console().Text(24, 15, 9), "]52;c;SGV");
  EXPECT_EQ(door.console().Text(25, 60, 9), "HOME=Help");
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);

  // Every byte the operator's terminal got, to the door's end.
  const std::string& bytes = door.consoleBytes();
  for (const std::string sequence : {"\x1b]", "\x1b[2;5r", "\x1b[12;34H", "\a"}) {
    EXPECT_EQ(bytes.find(sequence), std::string::npos) << "the name's " << sequence.substr(1);
  }
  if (!utf8) {
    EXPECT_EQ(bytes.find_first_of("\x9b\x9d"), std::string::npos) << "8-bit controls";
  }
  // The caller's own screen is the caller's business: it gets the door's
  // bytes as they are, and no bar.
  EXPECT_EQ(door.callerBytes().find("HOME=Help"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Locales, HostileName, ::testing::Values("C.UTF-8", "C"),
                         [](const auto& info) {
                           return std::string(info.param) == "C" ? "C" : "Utf8";
                         });

}  // namespace
}  // namespace tarvo::testing
