// DoorInput's edge cases as one table, then the cases that need time to pass
// or a particular screen state.
#include "door/door_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/day_clock.h"
#include "base/key_decoder.h"
#include "door/charset_line.h"
#include "door/input_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

// What the input gives back: the line typed, or an end of another kind.
struct Expected {
  Expected(const char* text) : result{InputEnd::kLine, text} {}
  Expected(std::string text) : result{InputEnd::kLine, std::move(text)} {}
  Expected(InputEnd end) : result{end, {}} {}
  InputResult result;
};

struct InputCase {
  const char* name;
  std::string callerBytes;
  std::vector<std::string> localKeys;
  int16_t maxLength;
  int32_t timeLimit;
  Expected expected;
  int expectedLineEnds;
  std::string callerRow1;  // what the caller sees on row 1, trailing blanks dropped
  std::function<void(Session&)> setup = nullptr;
  const char* operatorRow1 = nullptr;  // when it differs from the caller's
};

std::string Repeat(char ch, int n) { return std::string(n, ch); }

std::string Row1(const VtermScreen& screen) {
  std::string row = screen.RowText(1);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// 70 letters, a blank, then a 9-letter word that reaches column 80.
const std::string kWrapped = Repeat('a', 69) + " " + Repeat('b', 9);

const InputCase kCases[] = {
    {"OneKeyEndsALengthOneInput", "y", {}, 1, 0, "y", 1, "y"},
    {"EnterEndsBeforeTheLength", "1\r", {}, 2, 0, "1", 1, "1"},
    {"SkipNewlineSuppressesOneLineEnd",
     "ab\r",
     {},
     0,
     0,
     "ab",
     0,
     "ab",
     [](Session& s) { s.skipNewline = true; }},
    {"CallersHIsTheUpKey", "Hx", {}, 0, 0, InputEnd::kCursorUp, 1, ""},
    {"CallersCursorBytes", "K", {}, 0, 0, InputEnd::kCursorLeft, 1, ""},
    // Today's terminals send their cursor keys as CSI or SS3 sequences.
    {"CallersCsiUpIsTheUpKey", "\x1b[Ax", {}, 0, 0, InputEnd::kCursorUp, 1, ""},
    {"CallersSs3DownIsTheDownKey", "\x1bOB", {}, 0, 0, InputEnd::kCursorDown, 1, ""},
    {"CallersCtrlRightIsTheRightKey", "\x1b[1;5C", {}, 0, 0, InputEnd::kCursorRight, 1, ""},
    {"CallersCsiLeftIsTheLeftKey", "\x1b[D", {}, 0, 0, InputEnd::kCursorLeft, 1, ""},
    {"CallersOtherSequencesAreIgnoredWhole",
     "\x1b[15~a\x1bOPb\x1b[11;2~\x1b[Hc\r",
     {},
     0,
     0,
     "abc",
     1,
     "abc"},
    {"OperatorsHIsALetter", "", {"H", "\r"}, 0, 0, "H", 1, "H"},
    {"BackspaceOnEmptyTextDoesNothing", "\b\r", {}, 0, 0, "", 1, ""},
    {"BackspaceErasesOnBothSides", "ab\bc\r", {}, 0, 0, "ac", 1, "ac"},
    {"Byte200IsIgnored", "\xC8z\r", {}, 0, 0, "z", 1, "z"},
    {"OperatorsByte200StaysIgnored",
     "",
     {"\xC8", "o", "\r"},
     0,
     0,
     "o",
     1,
     "o",
     [](Session& s) { s.caller.Charset = CallerCharset::kUtf8; }},
    // Most terminal programs send DEL for the Backspace key.
    {"CallersDelIsBackspace",
     "ab\x7F"
     "c\r",
     {},
     0,
     0,
     "ac",
     1,
     "ac"},
    {"CallersDelOnEmptyTextDoesNothing", "\x7F\r", {}, 0, 0, "", 1, ""},
    {"ControlBytesAddNothing", "\x01\x1B\tq\r", {}, 0, 0, "q", 1, "q"},
    {"ColourCodesAreEchoedAsTyped", "^x^\r", {}, 0, 0, "^x^", 1, "^x^"},
    {"WordWrapMovesTheLastWord", kWrapped, {}, 0, 0, kWrapped, 1, Repeat('a', 69)},
    {"NoBlankNoWrap", Repeat('c', 79) + "\r", {}, 0, 0, Repeat('c', 79), 1, Repeat('c', 79)},
    {"OperatorEscOutsideAChatDoesNothing", "", {"\x1B", "k", "\r"}, 0, 0, "k", 1, "k"},
    {"CallersEscInsideAChatDoesNothing",
     "\x1B\r",
     {},
     0,
     0,
     "",
     1,
     "",
     [](Session& s) { s.inChat = true; }},
    {"OperatorsEscEndsAChatLine",
     "",
     {"o", "\x1B"},
     0,
     0,
     InputEnd::kChatEnded,
     0,
     "o",
     [](Session& s) { s.inChat = true; }},
    {"LocalModeReadsOnlyTheKeyboard",
     "zz",
     {"l", "\r"},
     0,
     0,
     "l",
     0,
     "",
     [](Session& s) { s.caller.LocalMode = true; },
     "l"},
    {"LocalKeyWinsATieAndTheCallersByteFollows", "b\r", {"a"}, 0, 0, "ab", 1, "ab"},
};

void PrintTo(const InputCase& tc, std::ostream* os) { *os << tc.name; }

class DoorInputCases : public InputTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(DoorInputCases, EndsWithTheTextAndLineEnds) {
  const InputCase& tc = GetParam();
  if (tc.setup) tc.setup(s);
  fake.line.Type(tc.callerBytes);
  for (const std::string& key : tc.localKeys) fake.console.Press(key);

  const InputResult result =
      DoorInput(s, {.maxLength = tc.maxLength, .timeLimit = tc.timeLimit, .fg = 10});

  EXPECT_EQ(result, tc.expected.result);
  EXPECT_EQ(CallerLineEnds(), tc.expectedLineEnds);
  EXPECT_FALSE(s.skipNewline);
  EXPECT_EQ(Row1(*CallerScreen()), tc.callerRow1);
  EXPECT_EQ(Row1(*OperatorScreen()), tc.operatorRow1 ? tc.operatorRow1 : tc.callerRow1);
}

INSTANTIATE_TEST_SUITE_P(TypedAnswers, DoorInputCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 caller types through the caller's line: a character with a PC
// form is typed as its byte and echoed as the caller typed it, one without
// (the euro) is nothing.
TEST_F(InputTest, Utf8CallerTypesThePcsLetters) {
  c.Charset = CallerCharset::kUtf8;
  CharsetLine line(fake.line, c);
  Session utf8(c, line, fake.console, fake.clock, fake.wait);
  fake.line.Type("caf\xC3\xA9 \xE2\x82\xAC\xE2\x95\x9A\r");
  EXPECT_EQ(DoorInput(utf8, {.fg = 10}), (InputResult{InputEnd::kLine, "caf\x82 \xC8"}));
  EXPECT_EQ(CallerScreen()->Text(1, 1, 7), "café ╚ ");
}

TEST_F(InputTest, EchoIsInTheInputsColoursOnBothScreens) {
  fake.line.Type("a");
  fake.console.Press("b");
  DoorInput(s, {.maxLength = 2, .fg = 14, .bg = 1});
  const auto caller = CallerScreen();
  const auto local = OperatorScreen();
  for (const auto* screen : {caller.get(), local.get()}) {
    EXPECT_EQ(screen->Text(1, 1, 2), "ba");
    EXPECT_EQ(screen->CellAt(1, 1).fg, 14);
    EXPECT_EQ(screen->CellAt(1, 2).bg, 1);
  }
}

TEST_F(InputTest, WrappedWordStandsAtTheStartOfTheNextLine) {
  fake.line.Type(kWrapped);
  DoorInput(s, {.fg = 10});
  const auto caller = CallerScreen();
  EXPECT_EQ(caller->Text(1, 70, 11), Repeat(' ', 11));
  EXPECT_EQ(caller->Text(2, 1, 10), Repeat('b', 9) + " ");
  EXPECT_EQ(s.cursorRow, 2);
  EXPECT_EQ(s.cursorCol, 10);
  EXPECT_EQ(OperatorScreen()->Text(2, 1, 9), Repeat('b', 9));
}

TEST_F(InputTest, BackspaceWithTheDisplayOffStillMovesTheCallersCursorBack) {
  c.LocalDisplay = false;
  fake.line.Type("ab\bc\r");
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "ac");
  EXPECT_EQ(CallerScreen()->Text(1, 1, 3), "ac ");
  EXPECT_EQ(fake.console.output.find("ac"), std::string::npos);
}

TEST_F(InputTest, AcceptedKeysCountAsActivityIgnoredBytesDoNot) {
  fake.clock.SetTimeOfDay(10, 0, 1);
  AtWaits({[&] {
             fake.clock.Advance(10'000);
             fake.line.Type("\xC8");
           },
           [&] {
             EXPECT_EQ(s.lastKeyTime, 36001);
             fake.clock.Advance(10'000);
             fake.line.Type("q");
           },
           [&] {
             EXPECT_GT(s.lastKeyTime, 36020);
             fake.console.Press("\r");
           }});
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "q");
}

// Bytes no input takes, however many, change nothing: what is typed between
// them counts as it would alone, a local key still wins its pass, and a
// flood of them is taken a bufferful a pass, not a pass a byte.
TEST_F(InputTest, IgnoredBytesAreTakenInRunsAndChangeNothing) {
  struct Case {
    const char* name;
    std::string typed;
    std::string pressed;  // the operator's keys, there from the start
    std::string text;
  };
  const std::string flood(5000, '\xC8');
  const std::string mixed =
      "\x01\xC8"
      "a"
      "\x1b\xC8\xC8"
      "b"
      "\xFF\x7f"
      "c\r";  // DEL erases b
  for (const Case& tc : {
           Case{.name = "mixed", .typed = mixed, .pressed = "", .text = "ac"},
           Case{.name = "tie", .typed = "\xC8\xC8y\r", .pressed = "x", .text = "xy"},
           Case{.name = "flood", .typed = flood + "q" + flood + "\r", .pressed = "", .text = "q"},
       }) {
    fake.line.sent.clear();
    fake.clock.readings = 0;
    fake.line.reads = 0;
    const int row = s.cursorRow;
    const int col = s.cursorCol;
    fake.line.Type(tc.typed);
    for (const char key : tc.pressed) fake.console.Press(std::string(1, key));
    EXPECT_EQ(DoorInput(s, {.fg = 10}).text, tc.text) << tc.name;
    EXPECT_EQ(CallerScreen()->Text(row, col, 3), tc.text + std::string(3 - tc.text.size(), ' '))
        << tc.name;
    EXPECT_LT(fake.clock.readings, 200) << tc.name << ": a pass a byte";
    EXPECT_LT(fake.line.reads, 100) << tc.name << ": a read a byte";
  }
}

// A caller's sequence split across reads is still one key, while an ESC that
// stands alone for longer than a terminal's key takes is a key of its own
// (and ignored), so what follows it is typed. A caller's function keys never
// reach the operator's commands.
TEST_F(InputTest, CallersSequencesAreTakenWholeAndNeverOperatorKeys) {
  fake.line.Type("\x1b[");
  AtWaits({[&] { fake.line.Type("B"); }});
  EXPECT_EQ(DoorInput(s, {.fg = 10}).end, InputEnd::kCursorDown);

  // The idle wait comes back when the lone ESC has waited long enough.
  fake.clock.tellsMsToNextSecond = true;
  fake.wait.timeouts.clear();
  fake.line.Type("\x1b");
  int waits = 0;
  fake.wait.onWait = [&] {
    if (++waits == 2) fake.line.Type("[A\r");
  };
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "[A");
  ASSERT_FALSE(fake.wait.timeouts.empty());
  EXPECT_LE(fake.wait.timeouts.front(), KeyDecoder::kSequenceWaitMs);
  fake.clock.tellsMsToNextSecond = false;

  fake.wait.onWait = nullptr;
  fake.line.Type("\x1b[15~\x1b[21~\x1b[A");
  EXPECT_EQ(DoorInput(s, {.fg = 10}).end, InputEnd::kCursorUp);
  EXPECT_EQ(fake.console.shells, 0);
  EXPECT_FALSE(s.inChat);
  EXPECT_EQ(c.TimeAdjust, 0);
}

// A UTF-8 caller's PC letters above DEL are typed as they come, those that
// a terminal of the PC set would send for Alt with the meta bit among them.
TEST_F(InputTest, AUtf8CallersPcLettersAreNoAltKeys) {
  c.Charset = CallerCharset::kUtf8;
  fake.line.Type("\xF8\xEE\xCE\xD8\r");
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "\xF8\xEE\xCE\xD8");
}

// Eleven idle seconds: each idle pass sleeps in the wait, but briefly, so
// that every second of the status refresh still gets its passes.
TEST_F(InputTest, IdlePassesSleepBriefly) {
  DoorInput(s, {.timeLimit = 10, .fg = 10});
  EXPECT_GE(fake.wait.waits, 22);    // at most 500 ms a wait
  EXPECT_LE(fake.wait.waits, 1100);  // at least 10 ms a wait
}

// A clock that tells where in its second it stands, as the host's does: an
// idle pass sleeps to the start of the next second, so every second still
// gets its pass (the status refresh's second 30 among them) and no more.
TEST_F(InputTest, IdlePassesSleepToTheNextWholeSecond) {
  struct Case {
    int64_t msIntoSecond;
    int firstWaitMs;
  };
  for (const Case& tc :
       {Case{.msIntoSecond = 0, .firstWaitMs = 1000}, Case{.msIntoSecond = 300, .firstWaitMs = 700},
        Case{.msIntoSecond = 999, .firstWaitMs = 1}}) {
    fake.wait.timeouts.clear();
    c.MinutesLeft = 60;
    fake.clock.tellsMsToNextSecond = true;
    fake.clock.SetTimeOfDay(10, 5, 29);
    fake.clock.Advance(tc.msIntoSecond);
    s.lastKeyTime = SecondsOfDay(fake.clock);
    EXPECT_EQ(DoorInput(s, {.timeLimit = 2, .fg = 10}).end, InputEnd::kTimeLimit);
    EXPECT_EQ(fake.wait.timeouts, (std::vector<int>{tc.firstWaitMs, 1000, 1000}))
        << tc.msIntoSecond;
    EXPECT_EQ(c.MinutesLeft, 55) << "refreshed in second 30, at " << tc.msIntoSecond;
  }
}

TEST_F(InputTest, TimeLimitCountsFromTheCallsStartNotTheLastKey) {
  AtWaits({[&] {
    fake.clock.Advance(100'000);
    fake.line.Type("a");
  }});
  EXPECT_EQ(DoorInput(s, {.timeLimit = 180, .fg = 10}).end, InputEnd::kTimeLimit);
  EXPECT_EQ(CallerLineEnds(), 0);
  EXPECT_EQ(SecondsOfDay(fake.clock), 36001 + 181);
}

// A negative limit acts as its absolute value; across midnight the limit
// still counts from the call's start.
TEST_F(InputTest, TimeLimitIsAbsoluteAndCrossesMidnight) {
  struct {
    int hour, minute, second;
    int32_t limit;
    int32_t endsAt;
  } const cases[] = {{10, 0, 1, -10, 36001 + 11}, {23, 59, 55, 10, 6}};
  for (const auto& tc : cases) {
    c.DoorStartMinute = c.LogonMinute = static_cast<int16_t>(tc.hour * 60 + tc.minute);
    fake.clock.SetTimeOfDay(tc.hour, tc.minute, tc.second);
    s.lastKeyTime = SecondsOfDay(fake.clock);  // a key just before the call
    EXPECT_EQ(DoorInput(s, {.timeLimit = tc.limit, .fg = 10}).end, InputEnd::kTimeLimit);
    EXPECT_EQ(SecondsOfDay(fake.clock), tc.endsAt);
  }
}

// Two answers in a row at a two-key field: the bytes typed at once, those
// typed while the screen the first answer opened is sent (which takes
// sendMs), and those that come laterMs after the field filled.
struct FullFieldCase {
  const char* name;
  std::string typed;
  int64_t sendMs = 0;
  std::string typedWhileSent = {};
  int64_t laterMs = 0;
  std::string typedLater = {};
  std::string first;
  std::string second;
};

void PrintTo(const FullFieldCase& tc, std::ostream* os) { *os << tc.name; }

class EnterAfterAFullField : public InputTest,
                             public ::testing::WithParamInterface<FullFieldCase> {};

TEST_P(EnterAfterAFullField, BelongsToThatAnswer) {
  const FullFieldCase& tc = GetParam();
  fake.line.Type(tc.typed);
  EXPECT_EQ(DoorInput(s, {.maxLength = 2, .fg = 10}).text, tc.first);
  const int64_t filled = fake.clock.SteadyMs();
  fake.clock.Advance(tc.sendMs);
  fake.line.Type(tc.typedWhileSent);
  bool typedLater = false;
  fake.wait.onWait = [&] {
    if (!typedLater && fake.clock.SteadyMs() - filled >= tc.laterMs) {
      fake.line.Type(tc.typedLater);
      typedLater = true;
    }
  };
  EXPECT_EQ(DoorInput(s, {.maxLength = 2, .fg = 10}).text, tc.second);
  EXPECT_EQ(CallerLineEnds(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    TypeAhead, EnterAfterAFullField,
    ::testing::Values(
        FullFieldCase{.name = "EnterRightAfter", .typed = "10\r5\r", .first = "10", .second = "5"},
        FullFieldCase{.name = "CrLfRightAfter", .typed = "10\r\n5\r", .first = "10", .second = "5"},
        FullFieldCase{.name = "EnterInTheTypistsPause",
                      .typed = "10",
                      .laterMs = 300,
                      .typedLater = "\r5\r",
                      .first = "10",
                      .second = "5"},
        FullFieldCase{.name = "EnterWithinASecond",
                      .typed = "10",
                      .laterMs = 900,
                      .typedLater = "\r5\r",
                      .first = "10",
                      .second = "5"},
        FullFieldCase{.name = "EnterWhileALongScreenIsSent",
                      .typed = "10",
                      .sendMs = 3000,
                      .typedWhileSent = "\r",
                      .laterMs = 3100,
                      .typedLater = "5\r",
                      .first = "10",
                      .second = "5"},
        FullFieldCase{
            .name = "SecondEnterAnswersTheNext", .typed = "10\r\r", .first = "10", .second = ""},
        FullFieldCase{
            .name = "OtherKeysAreKeptForTheNext", .typed = "105\r", .first = "10", .second = "5"},
        FullFieldCase{.name = "EnterAfterAShortAnswerAnswersTheNext",
                      .typed = "1\r\r",
                      .first = "1",
                      .second = ""},
        FullFieldCase{.name = "EnterAfterASecondIsANewAnswer",
                      .typed = "10",
                      .laterMs = 1100,
                      .typedLater = "\r",
                      .first = "10",
                      .second = ""},
        FullFieldCase{.name = "EnterAfterTheScreenAndASecondIsANewAnswer",
                      .typed = "10",
                      .sendMs = 3000,
                      .laterMs = 3100,
                      .typedLater = "\r",
                      .first = "10",
                      .second = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, OperatorsEnterAfterAFullFieldBelongsToIt) {
  for (const char* key : {"1", "0", "\r", "5", "\r"}) fake.console.Press(key);
  EXPECT_EQ(DoorInput(s, {.maxLength = 2, .fg = 10}).text, "10");
  EXPECT_EQ(DoorInput(s, {.maxLength = 2, .fg = 10}).text, "5");
}

// A prompt asked again and again, as the menu does every three minutes; the
// key comes 200 seconds into the run.
struct IdleCase {
  const char* name;
  std::string callerKey = {};
  std::string operatorKey = {};
  int32_t endsAfter;  // seconds from the start to the keyboard timeout
};

void PrintTo(const IdleCase& tc, std::ostream* os) { *os << tc.name; }

class IdleAtARepeatedPrompt : public InputTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleAtARepeatedPrompt, TimesOutOnlyFromTheLastKey) {
  const IdleCase& tc = GetParam();
  c.ComPort = 1;  // the idle re-opening of the line opens it again
  s.lastKeyTime = SecondsOfDay(fake.clock);
  const int32_t start = s.lastKeyTime;
  int32_t lastWait = -1;
  fake.wait.onWait = [&] {
    lastWait = SecondsOfDay(fake.clock);
    if (lastWait != start + 200 || s.lastKeyTime != start) return;
    fake.line.Type(tc.callerKey);
    if (!tc.operatorKey.empty()) fake.console.Press(tc.operatorKey);
  };
  const Outcome outcome = RunCaught(fake, [&] {
    for (;;) DoorInput(s, {.maxLength = 2, .timeLimit = 180, .fg = 12});
  });
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kKeyboardTimeout);
  EXPECT_EQ(Count(fake.line.sent, "Keyboard timeout after 4.0 minutes"), 1);
  // The pass after the last idle wait ends the run.
  EXPECT_EQ(lastWait + 1 - start, tc.endsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IdleAtARepeatedPrompt,
    ::testing::Values(IdleCase{.name = "NoKey", .endsAfter = 241},
                      IdleCase{.name = "IgnoredByte", .callerKey = "\xC8", .endsAfter = 241},
                      IdleCase{.name = "CallersDigit", .callerKey = "1", .endsAfter = 441},
                      IdleCase{.name = "CallersEnter", .callerKey = "\r", .endsAfter = 441},
                      IdleCase{.name = "CallersBackspace", .callerKey = "\b", .endsAfter = 441},
                      IdleCase{.name = "CallersDel", .callerKey = "\x7F", .endsAfter = 441},
                      IdleCase{.name = "CallersCursorByte", .callerKey = "H", .endsAfter = 441},
                      IdleCase{.name = "OperatorsKey", .operatorKey = "x", .endsAfter = 441}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetKeyCode, FirstTwoBytesLittleEndian) {
  struct {
    std::string key;
    int16_t code;
  } const cases[] = {{"A", 65},
                     {"", 0},
                     {std::string(1, '\0'), 0},
                     {std::string("\0H", 2), 18432},
                     {std::string("\0\x85", 2), -31488},  // F11: scan codes above 127
                     {"\xC8", 200},
                     {"AB", 0x4241}};
  FakeSession fake;
  for (const auto& tc : cases) {
    SetKeyCode(fake.session, tc.key);
    EXPECT_EQ(fake.session.lastKeyCode, tc.code) << tc.key;
  }
}

}  // namespace
}  // namespace tarvo::testing
