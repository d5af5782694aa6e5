// The ANSI test: an answer within the window, a local run, no answer, and a
// carrier lost while waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "base/fault.h"
#include "door/door_start.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

// Bytes that reach the line a given time after the request was sent.
struct Arrival {
  int64_t atMs = -1;  // -1: nothing arrives
  const char* bytes = "";
};

// The caller's terminal behind the input wait: a wait comes back when the
// next arrival is due, as poll() does when a byte comes in, or at its end.
class AnsweringTerminal : public InputWait {
 public:
  AnsweringTerminal(FakeSession& fake, Arrival first, Arrival second)
      : fake_(fake), start_(fake.clock.SteadyMs()), pending_{first, second} {}

  void Wait(int timeoutMs) override {
    const int64_t now = fake_.clock.SteadyMs() - start_;
    for (Arrival& a : pending_) {
      if (a.atMs < 0) continue;
      if (a.atMs > now + timeoutMs) break;
      fake_.clock.Advance(std::max<int64_t>(a.atMs - now, 0));
      fake_.line.Type(a.bytes);
      a.atMs = -1;
      return;
    }
    fake_.clock.Advance(timeoutMs);
  }

  int64_t elapsedMs() const { return fake_.clock.SteadyMs() - start_; }

 private:
  FakeSession& fake_;
  int64_t start_;
  Arrival pending_[2];
};

struct AnsiCase {
  const char* name;
  const char* before = "";  // already waiting when the test starts (stale)
  Arrival first{};
  Arrival second{};
  bool detected = false;
  int64_t endsAtMs = 2000;  // when the test gives its result
};

void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }

class DetectAnsiTest : public ::testing::TestWithParam<AnsiCase> {};

// The result is what the bytes of the first 2 seconds say; the wait ends as
// soon as the whole report is in, and none of it is left to be typed.
TEST_P(DetectAnsiTest, AnswerWithinTheWindow) {
  const AnsiCase& c = GetParam();
  FakeSession fake;
  fake.line.open = true;
  fake.line.Type(c.before);
  AnsweringTerminal terminal(fake, c.first, c.second);
  Session s(fake.caller, fake.line, fake.console, fake.clock, terminal);
  DetectAnsi(s);
  EXPECT_EQ(fake.caller.AnsiDetected, c.detected);
  EXPECT_EQ(fake.line.sent, " \x1b[6n");
  EXPECT_EQ(terminal.elapsedMs(), c.endsAtMs);
  if (c.detected) {
    EXPECT_TRUE(fake.line.incoming.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectAnsiTest,
    ::testing::Values(
        AnsiCase{
            .name = "CursorReport", .first = {50, "\x1b[24;80R"}, .detected = true, .endsAtMs = 50},
        AnsiCase{.name = "ReportInTwoPieces",
                 .first = {40, "\x1b[24"},
                 .second = {90, ";80R"},
                 .detected = true,
                 .endsAtMs = 90},
        AnsiCase{
            .name = "NoiseFirst", .first = {30, "xy\x1b[1;1R"}, .detected = true, .endsAtMs = 30},
        AnsiCase{.name = "NoAnswer"},
        AnsiCase{.name = "AnswerWithoutBracket",
                 .first = {50,
                           "\x1b"
                           "24;80R"}},
        AnsiCase{.name = "StaleBracketIsFlushed", .before = "["},
        // A "[" within the window passes even when the report never ends.
        AnsiCase{.name = "ReportCutShort", .first = {50, "\x1b[24;8"}, .detected = true},
        AnsiCase{.name = "AnswerAfterTheWindow", .first = {2100, "\x1b[24;80R"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectAnsi, LocalPassesWithoutSending) {
  FakeSession fake;
  fake.caller.LocalMode = true;
  DetectAnsi(fake.session);
  EXPECT_TRUE(fake.caller.AnsiDetected);
  EXPECT_TRUE(fake.line.sent.empty());
  EXPECT_EQ(fake.wait.waits, 0);
  EXPECT_EQ(fake.clock.sleptMs(), 0);
}

TEST(DetectAnsi, NoAnswerKeepsTheDropFilesValue) {
  FakeSession fake;
  fake.line.open = true;
  fake.caller.AnsiDetected = true;
  DetectAnsi(fake.session);
  EXPECT_TRUE(fake.caller.AnsiDetected);
}

// A caller who hangs up during the test is not waited for: the call ends
// as a lost carrier ends it.
TEST(DetectAnsi, CarrierLossEndsTheWait) {
  FakeSession fake;
  fake.line.open = true;
  fake.session.carrierEventArmed = true;
  const int64_t start = fake.clock.SteadyMs();
  fake.wait.onWait = [&] {
    if (fake.wait.waits == 3) fake.line.DropCarrier();
  };
  EXPECT_THROW(DetectAnsi(fake.session), ProgramEnd);
  EXPECT_FALSE(fake.caller.AnsiDetected);
  EXPECT_LE(fake.clock.SteadyMs() - start, 200);
}

}  // namespace
}  // namespace tarvo::testing
