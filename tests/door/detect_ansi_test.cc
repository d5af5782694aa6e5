#include <gtest/gtest.h>

#include "door/door_start.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

struct AnsiCase {
  const char* name;
  const char* before;  // already waiting when the test starts (stale)
  const char* answer;  // arrives during the 2-second wait
  bool detected;
};

class DetectAnsiTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(DetectAnsiTest, AnswerWithinTheWindow) {
  const AnsiCase& c = GetParam();
  FakeSession fake;
  fake.line.open = true;
  fake.line.Type(c.before);
  fake.clock.onSleep = [&] { fake.line.Type(c.answer); };
  DetectAnsi(fake.session);
  EXPECT_EQ(fake.caller.AnsiDetected, c.detected);
  EXPECT_EQ(fake.line.sent, " \x1b[6n");
  EXPECT_EQ(fake.clock.sleptMs(), 2000);
  // A passing answer leaves nothing behind for the first input.
  if (c.detected) {
    EXPECT_TRUE(fake.line.incoming.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectAnsiTest,
                         ::testing::Values(AnsiCase{"CursorReport", "", "\x1b[24;80R", true},
                                           AnsiCase{"NoAnswer", "", "", false},
                                           AnsiCase{"AnswerWithoutBracket", "",
                                                    "\x1b"
                                                    "24;80R",
                                                    false},
                                           AnsiCase{"StaleBracketIsFlushed", "[", "", false},
                                           AnsiCase{"NoiseFirst", "", "xy\x1b[1;1R", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetectAnsi, LocalPassesWithoutSending) {
  FakeSession fake;
  fake.caller.LocalMode = true;
  DetectAnsi(fake.session);
  EXPECT_TRUE(fake.caller.AnsiDetected);
  EXPECT_TRUE(fake.line.sent.empty());
  EXPECT_EQ(fake.clock.sleptMs(), 0);
}

TEST(DetectAnsi, NoAnswerKeepsTheDropFilesValue) {
  FakeSession fake;
  fake.line.open = true;
  fake.caller.AnsiDetected = true;
  DetectAnsi(fake.session);
  EXPECT_TRUE(fake.caller.AnsiDetected);
}

}  // namespace
}  // namespace tarvo::testing
