// The ANSI test: an answer within the window and the column it gives (the
// caller's character set), the sysop's DOOR_CHARSET, a local run, no answer,
// and a carrier lost while waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "base/fault.h"
#include "door/door_start.h"
#include "support/fakes.h"
#include "support/glyph_console.h"
#include "support/scoped_env.h"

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
  CallerCharset charset = CallerCharset::kCp437;
};

// The probe drawn from column 1 before the request, and its wipe.
constexpr std::string_view kProbe = "\r\xE2\x94\x80\x1b[6n";
constexpr std::string_view kWipe = "\r\x1b[K";

void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }

class DetectAnsiTest : public ::testing::TestWithParam<AnsiCase> {};

// The result is what the bytes of the first 2 seconds say; the wait ends as
// soon as the whole report is in, and none of it is left to be typed. The
// report's column is where the probe left the cursor: 2 after one column.
TEST_P(DetectAnsiTest, AnswerWithinTheWindow) {
  const AnsiCase& c = GetParam();
  ScopedEnv unset("DOOR_CHARSET", nullptr);
  FakeSession fake;
  fake.line.open = true;
  fake.line.Type(c.before);
  AnsweringTerminal terminal(fake, c.first, c.second);
  Session s(fake.caller, fake.line, fake.console, fake.clock, terminal);
  DetectAnsi(s);
  EXPECT_EQ(fake.caller.AnsiDetected, c.detected);
  EXPECT_EQ(fake.line.sent, std::string(kProbe) + std::string(c.detected ? kWipe : ""));
  EXPECT_EQ(terminal.elapsedMs(), c.endsAtMs);
  EXPECT_EQ(fake.caller.Charset, c.charset);
  if (c.detected) {
    EXPECT_TRUE(fake.line.incoming.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectAnsiTest,
    ::testing::Values(
        AnsiCase{
            .name = "CursorReport", .first = {50, "\x1b[24;80R"}, .detected = true, .endsAtMs = 50},
        AnsiCase{.name = "OneColumnIsUtf8",
                 .first = {50, "\x1b[1;2R"},
                 .detected = true,
                 .endsAtMs = 50,
                 .charset = CallerCharset::kUtf8},
        AnsiCase{.name = "ThreeColumnsIsEightBit",
                 .first = {50, "\x1b[1;4R"},
                 .detected = true,
                 .endsAtMs = 50},
        AnsiCase{.name = "TwoColumnsIsEightBit",
                 .first = {50, "\x1b[12;3R"},
                 .detected = true,
                 .endsAtMs = 50},
        AnsiCase{.name = "ColumnSplitAcrossReads",
                 .first = {40, "\x1b[1;"},
                 .second = {90, "2R"},
                 .detected = true,
                 .endsAtMs = 90,
                 .charset = CallerCharset::kUtf8},
        AnsiCase{.name = "ColumnTwoWithoutItsFinalR",
                 .first = {50, "\x1b[1;2x"},
                 .detected = true,
                 .endsAtMs = 50},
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

struct ForcedCase {
  const char* name;
  const char* setting;
  const char* answer;
  CallerCharset charset;
};

void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }

class DetectAnsiForced : public ::testing::TestWithParam<ForcedCase> {};

// The sysop's DOOR_CHARSET wins over whatever the terminal would say: the
// request goes as it always has, with no probe to wipe.
TEST_P(DetectAnsiForced, TheSettingWins) {
  const ForcedCase& c = GetParam();
  ScopedEnv setting("DOOR_CHARSET", c.setting);
  FakeSession fake;
  fake.line.open = true;
  AnsweringTerminal terminal(fake, {50, c.answer}, {});
  Session s(fake.caller, fake.line, fake.console, fake.clock, terminal);
  DetectAnsi(s);
  EXPECT_TRUE(fake.caller.AnsiDetected);
  EXPECT_EQ(fake.line.sent, " \x1b[6n");
  EXPECT_EQ(fake.caller.Charset, c.charset);
}

INSTANTIATE_TEST_SUITE_P(Settings, DetectAnsiForced,
                         ::testing::Values(ForcedCase{.name = "Cp437OverAUtf8Terminal",
                                                      .setting = "cp437",
                                                      .answer = "\x1b[1;2R",
                                                      .charset = CallerCharset::kCp437},
                                           ForcedCase{.name = "Utf8OverAPcTerminal",
                                                      .setting = "utf-8",
                                                      .answer = "\x1b[1;80R",
                                                      .charset = CallerCharset::kUtf8},
                                           ForcedCase{.name = "CaseDoesNotMatter",
                                                      .setting = "UTF8",
                                                      .answer = "\x1b[1;80R",
                                                      .charset = CallerCharset::kUtf8}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value the door does not know leaves the test to decide, and the sysop
// is told on standard error.
TEST(DetectAnsi, AnUnknownSettingIsToldAndTheTestDecides) {
  ScopedEnv setting("DOOR_CHARSET", "latin1");
  const std::string dir = MakeTempDir();
  ScopedChdir inDir(dir);
  FakeSession fake;
  fake.line.open = true;
  AnsweringTerminal terminal(fake, {50, "\x1b[1;2R"}, {});
  Session s(fake.caller, fake.line, fake.console, fake.clock, terminal);
  s.errors = &fake.errors;
  DetectAnsi(s);
  EXPECT_EQ(fake.caller.Charset, CallerCharset::kUtf8);
  EXPECT_NE(fake.errors.str().find("DOOR_CHARSET=latin1: expected auto, cp437 or utf-8"),
            std::string::npos);
  EXPECT_NE(ReadFileBytes(dir + "/SORREL.ERR").find("DOOR_CHARSET=latin1"), std::string::npos);
}

// A local run sends nothing; its character set is the console's.
TEST(DetectAnsi, LocalPassesWithoutSending) {
  for (const bool utf8Console : {false, true}) {
    SCOPED_TRACE(utf8Console);
    FakeSession fake;
    GlyphConsole glyphs;
    Session s(fake.caller, fake.line, glyphs, fake.clock, fake.wait);
    fake.caller.LocalMode = true;
    DetectAnsi(utf8Console ? s : fake.session);
    EXPECT_TRUE(fake.caller.AnsiDetected);
    EXPECT_TRUE(fake.line.sent.empty());
    EXPECT_EQ(fake.wait.waits, 0);
    EXPECT_EQ(fake.clock.sleptMs(), 0);
    EXPECT_EQ(fake.caller.Charset, utf8Console ? CallerCharset::kUtf8 : CallerCharset::kCp437);
  }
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
