// The operator's keys acting on a door that waits at an input: what each one
// changes in the record and what the operator and the caller then see.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "door/door_input.h"
#include "door/input_fixture.h"
#include "door/operator_commands.h"

namespace tarvo::testing {
namespace {

// Keys go into a fake operator's console and a fake caller's line, DoorInput runs on them, and the
// tests then compare the caller record, the bytes sent and the two screens. Keys queued beforehand
// are taken as soon as the input starts. What has to be observed in between goes into the steps
// given to AtWaits, which run one per wait, in the order listed. A step therefore checks what the
// earlier keys did and supplies the next ones, so steps cannot be reordered on their own. Unless a
// key itself ends the input or the program, an Enter has to come last or DoorInput would not
// return.
const std::string kEsc = "\x1B";

struct CountingKey {
  const char* name;
  int scan;
  // Exactly one of the two member pointers is set in each case; the null one tells the test to
  // read the other field. Two are needed because the fields differ in width.
  int16_t CallerRecord::*minutes;
  int32_t CallerRecord::*level;
  // The field's value after three presses, counted from 0: three steps of five minutes give 15
  // either way, three steps of one level give 3.
  int afterThree;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const CountingKey& key, std::ostream* os) { *os << key.name; }

// InputTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CountingKeys : public InputTest, public ::testing::WithParamInterface<CountingKey> {};

TEST_P(CountingKeys, EachPressCountsWithoutLimit) {
  const CountingKey& key = GetParam();
  // The presses are queued before the input starts, and the Enter behind them ends it, so all
  // three are handled within a single DoorInput call.
  for (int i = 0; i < 3; ++i) fake.console.PressExtended(key.scan);
  fake.console.Press("\r");
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "");
  EXPECT_EQ(key.minutes ? c.*key.minutes : c.*key.level, key.afterThree);
}

// Time given to the caller is a negative TimeAdjust: Up three times leaves -15, Down three times
// 15. The level has no floor at zero, as the Left case shows.
INSTANTIATE_TEST_SUITE_P(
    TimeAndLevel, CountingKeys,
    ::testing::Values(
        CountingKey{"UpGivesTime", kScanUp, &CallerRecord::TimeAdjust, nullptr, -15},
        CountingKey{"DownTakesTime", kScanDown, &CallerRecord::TimeAdjust, nullptr, 15},
        CountingKey{"RightRaisesLevel", kScanRight, nullptr, &CallerRecord::SecurityLevel, 3},
        CountingKey{"LeftGoesBelowZero", kScanLeft, nullptr, &CallerRecord::SecurityLevel, -3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, UpThreeTimesShowsFifteenMoreMinutesOnTheStatusBar) {
  for (int i = 0; i < 3; ++i) fake.console.PressExtended(kScanUp);
  fake.console.Press("\r");
  DoorInput(s, {.fg = 10});
  // 60 minutes plus the 15 given. The bar shows the number right-aligned in three columns, hence
  // the leading blank in the text compared below.
  EXPECT_EQ(c.MinutesLeft, 75);
  EXPECT_EQ(OperatorScreen()->Text(25, 71, 3), " 75");
}

struct SwitchKey {
  const char* name;
  int scan;
  bool CallerRecord::*flag;
  // Column on row 25 of the operator's screen where the help bar shows the flag as Y or N.
  int helpColumn;
};

void PrintTo(const SwitchKey& key, std::ostream* os) { *os << key.name; }

class SwitchKeys : public InputTest, public ::testing::WithParamInterface<SwitchKey> {};

// Pressed twice: the flag flips each time and the help bar shows it.
TEST_P(SwitchKeys, FlipTheFlagAndRedrawTheHelpBar) {
  const SwitchKey& key = GetParam();
  std::string shown;
  fake.console.PressExtended(key.scan);
  // The second press is made from inside the first step. Queued together with the first, it would
  // have flipped the flag back before anything could look at it.
  AtWaits({[&] {
             shown += OperatorScreen()->Text(25, key.helpColumn, 1);
             EXPECT_TRUE(c.*key.flag);
             fake.console.PressExtended(key.scan);
           },
           [&] {
             shown += OperatorScreen()->Text(25, key.helpColumn, 1);
             EXPECT_FALSE(c.*key.flag);
             fake.console.Press("\r");
           }});
  DoorInput(s, {.fg = 10});
  // Also proves that both steps ran: the expectations inside a step that is never reached cannot
  // fail, but the text would then be shorter than "YN".
  EXPECT_EQ(shown, "YN");
  EXPECT_TRUE(s.helpShown);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SwitchKeys,
    ::testing::Values(SwitchKey{"F3Printer", kScanF3, &CallerRecord::PrinterOn, 12},
                      SwitchKey{"F4PageBell", kScanF4, &CallerRecord::PageBell, 24},
                      SwitchKey{"F7CallerAlarm", kScanF7, &CallerRecord::CallerAlarm, 47}),
    [](const auto& info) { return std::string(info.param.name); });

// The first Home brings up the help bar, read from column 1; the second brings back the status
// bar, whose hint is read from column 60. The "|" keeps the two readings apart in the failure
// message.
TEST_F(InputTest, HomeSwitchesBetweenHelpBarAndStatusBar) {
  std::string rows;
  fake.console.PressExtended(kScanHome);
  AtWaits({[&] {
             rows += OperatorScreen()->Text(25, 1, 10) + "|";
             fake.console.PressExtended(kScanHome);
           },
           [&] {
             rows += OperatorScreen()->Text(25, 60, 9);
             fake.console.Press("\r");
           }});
  DoorInput(s, {.fg = 10});
  EXPECT_EQ(rows, "  F3=Print|HOME=Help");
}

TEST_F(InputTest, AltNAndAltXOnPcboardKinds) {
  c.DropFileKind = kPcboardSys;
  fake.console.PressExtended(kScanAltN);
  std::string flags;
  // Builds a step that notes the flag left by the previous key and then presses the next one. The
  // scan code is captured by value because the parameter is gone by the time the step runs.
  auto press = [&](int scan) {
    return [&, scan] {
      flags += c.SysopNextFlag;
      fake.console.PressExtended(scan);
    };
  };
  // Alt-N sets "N" before the first wait, Alt-X replaces it with "X", and a second Alt-X clears it
  // to a blank, which gives "NX " over the three steps.
  AtWaits({press(kScanAltX), press(kScanAltX), [&] {
             flags += c.SysopNextFlag;
             fake.console.Press("\r");
           }});
  DoorInput(s, {.fg = 10});
  EXPECT_EQ(flags, "NX ");
  EXPECT_EQ(OperatorScreen()->Text(24, 74, 1), " ");
}

// With this drop-file kind neither key may touch the flag, though the status bar must still stand
// on row 24 afterwards.
TEST_F(InputTest, AltNOnDoorSysRedrawsTheStatusBarOnly) {
  c.DropFileKind = kDoorSys;
  fake.console.PressExtended(kScanAltN);
  fake.console.PressExtended(kScanAltX);
  fake.console.Press("\r");
  DoorInput(s, {.fg = 10});
  EXPECT_EQ(c.SysopNextFlag, " ");
  EXPECT_NE(OperatorScreen()->RowText(24).find("JOHN SMITH"), std::string::npos);
}

TEST_F(InputTest, F9SwitchesTheLocalDisplayOffAndOn) {
  fake.line.Type("a");
  fake.console.PressExtended(kScanF9);
  // By the first wait both the "a" and F9 have been handled. The "b" arrives while the display is
  // off, so the second step can check that an echo does not light the screen again.
  AtWaits({[&] {
             EXPECT_FALSE(c.LocalDisplay);
             EXPECT_TRUE(IsBlank(*OperatorScreen()));
             fake.line.Type("b");
           },
           [&] {
             EXPECT_TRUE(IsBlank(*OperatorScreen()));
             fake.console.PressExtended(kScanF9);
           },
           [&] { fake.line.Type("c\r"); }});
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "abc");
  EXPECT_TRUE(c.LocalDisplay);
  const auto local = OperatorScreen();
  // Switched on, the local screen shows the caller's as it stands.
  EXPECT_EQ(local->Text(1, 1, 3), "abc");
  EXPECT_NE(local->RowText(24).find("JOHN SMITH"), std::string::npos);
  // The bar's background reaches the last column, so the bottom row was redrawn in full and not
  // just its text.
  EXPECT_EQ(local->CellAt(25, 80).bg, 7);
  EXPECT_EQ(CallerScreen()->Text(1, 1, 3), "abc");
}

// The chats below jump minutes ahead at one wait; the inactivity timeout
// would end them first.
class ChatTest : public InputTest {
 protected:
  ChatTest() { s.keyboardTimeout = 3600; }

  // A chat of the given length, both sides typing a line, F10 pressed again
  // inside it, ended by the operator's ESC; then the caller's Enter ends the
  // input that was waiting. The screens as they stood at the ESC are kept.
  InputResult Chat(int minutes) {
    // Leaves a character in the waiting input, so that the steps after the chat can tell whether
    // its text and screen were restored.
    fake.console.Press("x");
    fake.console.PressExtended(kScanF10);
    AtWaits({[&] { fake.line.Type("hi\r"); },
             [&] {
               fake.console.Press("y");
               fake.console.Press("o");
               fake.console.Press("\r");
             },
             [&] { fake.console.PressExtended(kScanF10); },
             [&, minutes] {
               // The screens are captured before the ESC, since ending the chat puts the earlier
               // screens back.
               callerInChat = CallerScreen();
               localInChat = OperatorScreen();
               // The clock moves before the ESC is read, so the chat's length includes the jump:
               // 12 minutes are 720,000 ms.
               fake.clock.Advance(minutes * 60'000);
               fake.console.Press(kEsc);
             },
             [&] {
               // The first wait after the ESC belongs to the interrupted input again, so the chat
               // must be over and the "x" still in place.
               EXPECT_FALSE(s.inChat);
               EXPECT_EQ(s.inputText, "x");
               callerAfterChat = CallerScreen();
               localAfterChat = OperatorScreen();
               fake.line.Type("\r");
             }});
    return DoorInput(s, {.fg = 10});
  }
  // These four stay null until their step of Chat has run, so a test must assert them before
  // dereferencing.
  std::unique_ptr<VtermScreen> callerInChat;
  std::unique_ptr<VtermScreen> localInChat;
  std::unique_ptr<VtermScreen> callerAfterChat;
  std::unique_ptr<VtermScreen> localAfterChat;
};

TEST_F(ChatTest, BothSidesTypeAndSeeTheWholeChat) {
  EXPECT_EQ(Chat(12), (InputResult{InputEnd::kLine, "x"}));
  // The twelve minutes of chat are given back to the caller, with the same sign as time given by
  // the Up key.
  EXPECT_EQ(c.TimeAdjust, -12);
  EXPECT_FALSE(s.inChat);
  ASSERT_TRUE(callerInChat && localInChat);
  for (const auto* screen : {callerInChat.get(), localInChat.get()}) {
    EXPECT_EQ(screen->Text(1, 1, 26), "Sysop CHAT active at 10:00");
    EXPECT_EQ(screen->Text(3, 1, 3), "hi ");
    EXPECT_EQ(screen->Text(4, 1, 3), "yo ");
    EXPECT_EQ(screen->CellAt(3, 1).fg, 10);
  }
  EXPECT_NE(fake.line.sent.find("Sysop CHAT ended at 10:12"), std::string::npos);
  // First and last occurrence coincide, so there was one heading. They would also agree if it were
  // absent, which the screen check above rules out.
  EXPECT_EQ(fake.line.sent.find("CHAT active"), fake.line.sent.rfind("CHAT active"));
  // Then both screens are as the chat found them: the operator's "x" typed.
  ASSERT_TRUE(callerAfterChat && localAfterChat);
  for (const auto* screen : {callerAfterChat.get(), localAfterChat.get()}) {
    EXPECT_EQ(screen->RowText(1), "x" + std::string(79, ' '));
    EXPECT_EQ(screen->CursorRow(), 1);
    EXPECT_EQ(screen->CursorCol(), 2);
  }
}

TEST_F(ChatTest, RefundCrossesMidnight) {
  c.MinutesRemaining = 120;
  // The door starts at minute 1430 and the chat runs from 23:55 to 00:07. A plain difference would
  // be 7 - 1435 = -1428; a day of 1440 minutes has to be added to get 12.
  c.DoorStartMinute = c.LogonMinute = 23 * 60 + 50;
  fake.clock.SetTimeOfDay(23, 55, 1);
  Chat(12);
  EXPECT_EQ(c.TimeAdjust, -12);
  EXPECT_NE(fake.line.sent.find("Sysop CHAT ended at 00:07"), std::string::npos);
}

TEST_F(ChatTest, DisplayThatWasOffIsOffAgainAfterTheChat) {
  c.LocalDisplay = false;
  Chat(1);
  EXPECT_FALSE(c.LocalDisplay);
  // Looks in everything written to the console, because the chat's text is no longer on the screen
  // by now.
  EXPECT_NE(fake.console.output.find("Sysop CHAT active"), std::string::npos);
  EXPECT_TRUE(IsBlank(*OperatorScreen()));
}

TEST_F(ChatTest, TimeLimitRunsOnThroughAChat) {
  int waitsAtEsc = 0;
  fake.console.PressExtended(kScanF10);
  AtWaits({[&] {
    fake.clock.Advance(5 * 60'000);
    fake.console.Press(kEsc);
    waitsAtEsc = fake.wait.waits;
  }});
  EXPECT_EQ(DoorInput(s, {.timeLimit = 180, .fg = 10}).end, InputEnd::kTimeLimit);
  // No wait followed the one that pressed ESC: the limit had passed during the chat, so the input
  // ended as soon as it resumed. The five minutes are refunded all the same.
  EXPECT_EQ(fake.wait.waits, waitsAtEsc);
  EXPECT_EQ(c.TimeAdjust, -5);
}

// A remote call whose operator's terminal hangs up mid-chat: nobody can
// press ESC, so the chat ends and the input it interrupted goes on.
TEST_F(ChatTest, AnOperatorsTerminalThatHangsUpEndsTheChat) {
  ASSERT_FALSE(c.LocalMode);
  fake.console.Press("x");
  fake.console.PressExtended(kScanF10);
  AtWaits({[&] {
             EXPECT_TRUE(s.inChat);
             // No key accompanies the hang-up, so the chat has to notice it by itself. The next
             // step then runs in the resumed input, where the caller's Enter completes the "x".
             fake.console.hungUp = true;
           },
           [&] {
             EXPECT_FALSE(s.inChat);
             fake.line.Type("\r");
           }});
  EXPECT_EQ(DoorInput(s, {.fg = 10}), (InputResult{InputEnd::kLine, "x"}));
  EXPECT_NE(fake.line.sent.find("Sysop CHAT ended at"), std::string::npos);
}

// The caller's first key after the shell only continues: the screen is put
// back, and the input goes on with its text.
TEST_F(InputTest, F5RunsTheShellAndTellsTheCaller) {
  fake.line.Type("ab");
  AtWaits({[&] { fake.console.PressExtended(kScanF5); },
           [&] {
             const auto caller = CallerScreen();
             EXPECT_EQ(caller->Text(3, 25, 29), "I'm back. Thanks for waiting!");
             EXPECT_EQ(caller->Text(5, 28, 23), "Press ENTER to continue");
             EXPECT_EQ(OperatorScreen()->Text(3, 25, 29), "I'm back. Thanks for waiting!");
             // If this Enter reached the input, DoorInput would return "ab" instead of the "abc"
             // expected below.
             fake.line.Type("\r");
           },
           [&] {
             // The loop variable is a reference because the screens are held by unique_ptr, which
             // cannot be copied out of the braced list.
             for (const auto& screen : {CallerScreen(), OperatorScreen()}) {
               EXPECT_EQ(screen->RowText(1), "ab" + std::string(78, ' '));
               EXPECT_EQ(screen->CursorCol(), 3);
             }
             fake.line.Type("c\r");
           }});
  EXPECT_EQ(DoorInput(s, {.fg = 10}).text, "abc");
  EXPECT_EQ(fake.console.shells, 1);
  EXPECT_NE(fake.line.sent.find("Sysop has exited to DOS ..."), std::string::npos);
}

TEST_F(InputTest, ShellThatCannotStartIsAKernelFault) {
  fake.console.shellWorks = false;
  fake.console.PressExtended(kScanF5);
  // No Enter is queued: the fault leaves DoorInput, and FaultFrom hands it back for inspection.
  const auto fault = FaultFrom([&] { DoorInput(s, {.fg = 10}); });
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->number(), kIllegalFunctionCall);
  EXPECT_EQ(fault->module(), FaultModule::kKernel);
}

TEST_F(InputTest, F8SendsTheCallerBackWithTheFarewell) {
  fake.console.PressExtended(kScanF8);
  // F8 ends the program from within the input, so DoorInput does not return normally and RunCaught
  // reports how it ended.
  const Outcome outcome = RunCaught(fake, [&] { DoorInput(s, {.fg = 10}); });
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kOperatorExit);
  EXPECT_NE(fake.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_NE(fake.line.sent.find("reloads."), std::string::npos);
}

TEST_F(InputTest, KeysOutsideTheTableDoNothing) {
  fake.console.PressExtended(59);  // F1
  // The code just past F10 probes the edge of the key range.
  fake.console.PressExtended(kScanF10 + 1);
  fake.console.Press("\r");
  DoorInput(s, {.fg = 10});
  EXPECT_EQ(c.TimeAdjust, 0);
  EXPECT_FALSE(s.inChat);
  EXPECT_EQ(fake.console.shells, 0);
  // The line carries nothing but the echo of the Enter, so neither key sent the caller anything.
  EXPECT_EQ(fake.line.sent, "\r\n");
}

}  // namespace
}  // namespace tarvo::testing
