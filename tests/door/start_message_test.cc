// Start-up messages on standard error: only while no screen shows them, only
// before the drop file is read, never on the caller's line, and spelt out.
#include "door/start_message.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace tarvo {
namespace {

struct StartMessageCase {
  const char* name;
  bool consolePresent = false;
  bool errorsReachCaller = false;
  bool dropFileRead = false;
  const char* message = "Error reading /BBS/DOOR.SYS";
  const char* told;
};

TEST(AlsoTellStandardError, OnlyWhereNoScreenShowsIt) {
  const StartMessageCase cases[] = {
      {.name = "NoConsole", .told = "tarvo: Error reading /BBS/DOOR.SYS\n"},
      {.name = "AConsoleShowsIt", .consolePresent = true, .told = ""},
      {.name = "StandardErrorIsTheCallers", .errorsReachCaller = true, .told = ""},
      {.name = "TheDropFileIsRead", .dropFileRead = true, .told = ""},
      {.name = "LinesSpeltOut",
       .message = "Error reading /BBS/\x1b[2JDOOR.SYS\nsecond line\n",
       .told = "tarvo: Error reading /BBS/\\x1b[2JDOOR.SYS\nsecond line\n"},
  };
  for (const StartMessageCase& tc : cases) {
    testing::FakeSession fake;
    fake.console.present = tc.consolePresent;
    fake.session.errorsReachCaller = tc.errorsReachCaller;
    fake.session.dropFileRead = tc.dropFileRead;
    AlsoTellStandardError(fake.session, tc.message);
    EXPECT_EQ(fake.errors.str(), tc.told) << tc.name;
  }
}

}  // namespace
}  // namespace tarvo
