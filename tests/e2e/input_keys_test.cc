// Caller input and the operator's keys on the running door, at the ballot
// menu's two-key answer: what each side types and what both then see.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "e2e/host_road.h"
#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {
namespace {

struct MenuCase {
  const char* name;
  std::string callerTypes;
  std::string operatorTypes;
  // The caller's next text after the keys; empty: nothing at all is sent
  // before the echo of a key typed after them on the same side.
  std::string callerGets;
  // What stands in the answer field then ("" when not checked).
  std::string field;
};

void PrintTo(const MenuCase& tc, std::ostream* os) { *os << tc.name; }

const MenuCase kMenuCases[] = {
    {"TwoKeysEndTheAnswerWithoutEnter", "10", "", "Press <", ""},
    {"EnterEndsAShorterAnswer", "3\r", "", "Press <", ""},
    {"BackspaceErasesOnTheCallersScreen", "1\b2", "", "\b \b", "2 "},
    {"CallersHIsTheUpKeyAndRedrawsTheMenu", "H", "", "ANSI Screen Description", ""},
    {"OperatorsHIsALetter", "", "H", "H", "H "},
    {"BackspaceOnNothingSendsNothing", "\b", "", "", ""},
    {"Byte200IsIgnored", "\xC8", "", "", ""},
    {"CallersDelIsBackspace",
     "1\x7F"
     "2",
     "", "\b \b", "2 "},
    {"CallersEscIsNothing", "\x1B", "", "", ""},
    {"CallersCursorKeySequenceIsTheUpKey", "\x1b[A", "", "ANSI Screen Description", ""},
    {"CallersFunctionKeySequencesAreNothing", "\x1b[15~\x1bOP\x1b[1;2Q", "", "", ""},
    {"OperatorsEscOutsideAChatIsNothing", "", "\x1B", "", ""},
};

class MenuAnswer : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuAnswer, BothSidesSeeTheKey) {
  const MenuCase& tc = GetParam();
  BallotDir dir;
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(door));
  const size_t mark = door.callerBytes().size();
  if (!tc.callerTypes.empty()) door.CallerTypes(tc.callerTypes);
  if (!tc.operatorTypes.empty()) door.OperatorTypes(tc.operatorTypes);
  if (tc.callerGets.empty()) {
    // Keys are taken in the order typed: once the door has echoed the next
    // one, it has done all it does with these.
    const std::string next = "R";
    if (tc.callerTypes.empty()) {
      door.OperatorTypes(next);
    } else {
      door.CallerTypes(next);
    }
    EXPECT_TRUE(WaitForCallerSince(door, mark, next + "\x1b[0m"));
    EXPECT_EQ(PlainText(door.callerBytes().substr(mark)), next);
  } else {
    EXPECT_TRUE(WaitForCallerSince(door, mark, tc.callerGets));
  }
  if (!tc.field.empty()) {
    EXPECT_TRUE(door.WaitFor(
        [&] { return door.caller().Text(kAnswerRow, kAnswerCol, 2) == tc.field; }, "the field"));
    EXPECT_TRUE(
        door.WaitFor([&] { return door.console().Text(kAnswerRow, kAnswerCol, 2) == tc.field; },
                     "the field on the operator's screen"));
  }
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(MenuKeys, MenuAnswer, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller's terminal sends DEL for Backspace: 4, Backspace, 3 votes for 3.
TEST(VoteAnswer, DelErasesTheDigitBeforeIt) {
  BallotDir dir;
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("v\r");
  ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  const size_t mark = door.callerBytes().size();
  door.CallerTypes("4\x7F");
  ASSERT_TRUE(WaitForCallerSince(door, mark, "\b \b"));
  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  ASSERT_TRUE(
      door.WaitFor([&] { return door.caller().Text(8, 60, 4) == "8   "; }, "the new count"));
  EXPECT_EQ(dir.Read("tarvo.vot"), "3\r\n0\r\n8\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
}

// 10 and Enter: the field ends at the 0, and the Enter is part of that
// answer, so screen 10 waits for a key of its own.
TEST(MenuAnswerEnter, AfterAFullFieldDoesNotPassTheScreen) {
  BallotDir dir;
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(door));
  const size_t mark = door.callerBytes().size();
  door.CallerTypes("10\r");
  ASSERT_TRUE(WaitForCallerSince(door, mark, "Press <"));
  door.CallerTypes("\r");
  ASSERT_TRUE(WaitForCallerSince(door, mark, "ANSI Screen Description"));
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  // One redraw: the one after screen 10's own Enter.
  const std::string after = door.callerBytes().substr(mark);
  EXPECT_EQ(after.find("ANSI Screen Description", after.find("ANSI Screen Description") + 1),
            std::string::npos);
}

// On a clock the test sets: the menu's three minutes count from the answer's
// start at 10:00:00, and a key typed at 10:02:30 does not restart them.
TEST(MenuAnswerTime, LimitCountsFromTheStartNotTheLastKey) {
  BallotDir dir;
  SteppedClock clock(dir.path());
  DoorRun run = dir.Run();
  clock.Steer(run);
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  ASSERT_TRUE(WaitInTheInput(door));
  clock.Set("10:02:30");
  door.CallerTypes("1");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(kAnswerRow, kAnswerCol, 1) == "1"; },
                           "the echo"));
  clock.Set("10:03:01");
  // The limit ends the answer ("-1"): the field is wiped and the menu waits again.
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(kAnswerRow, kAnswerCol, 1) == " "; },
                           "the wipe"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

TEST(MenuAnswerLocal, OnlyTheOperatorsKeysCount) {
  DoorSysCaller local;
  local.port = "COM0:";
  BallotDir dir(local);
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(door, true));
  door.CallerTypes("3\r");  // nobody reads the line
  door.OperatorTypes("4\r");
  ASSERT_TRUE(door.WaitForConsole("Press <ENTER> to Continue"));
  EXPECT_TRUE(door.WaitForConsole("Harbour at night"));
  EXPECT_EQ(door.console().Dump().find("Pine forest"), std::string::npos);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

class OperatorKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ReachMenu(door)); }
  void TearDown() override {
    if (door.running()) door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
  }
  bool ConsoleShows(int row, int col, std::string_view text) {
    return door.WaitFor([&] { return door.console().Text(row, col, text.size()) == text; },
                        "the console to show \"" + std::string(text) + "\"");
  }

  BallotDir dir;
  DoorProcess door{MenuRun(dir)};
};

TEST_F(OperatorKeys, UpThreeTimesGivesFifteenMinutes) {
  ASSERT_TRUE(ConsoleShows(25, 71, " 60"));
  for (int i = 0; i < 3; ++i) door.OperatorTypes(xterm::kUp);
  EXPECT_TRUE(ConsoleShows(25, 71, " 75"));
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_NE(dir.Read("DOOR.SYS").find("\r\n75\r\n"), std::string::npos);
}

// At the real rate: the status bar's refresh (each half minute) would take
// the help bar away.
TEST(OperatorHelpBar, HomeShowsItAndF3SwitchesThePrinter) {
  BallotDir dir;
  DoorRun run = MenuRun(dir);
  run.fakeTime = "@2026-01-05 10:00:01";
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  auto printer = [&] { return door.console().Text(25, 12, 1); };
  door.OperatorTypes(xterm::kHome);
  ASSERT_TRUE(door.WaitFor([&] { return printer() == "Y" || printer() == "N"; }, "the help bar"));
  EXPECT_EQ(door.console().Text(25, 3, 9), "F3=Print[");
  const std::string before = printer();
  const std::string after = before == "Y" ? "N" : "Y";
  door.OperatorTypes(xterm::kF3);
  EXPECT_TRUE(door.WaitFor([&] { return printer() == after; }, "the switch"));
  door.OperatorTypes(xterm::kF3);
  EXPECT_TRUE(door.WaitFor([&] { return printer() == before; }, "the switch back"));
  door.OperatorTypes(xterm::kHome);
  EXPECT_TRUE(door.WaitFor([&] { return door.console().Text(25, 60, 9) == "HOME=Help"; },
                           "the status bar"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// DOOR.SYS carries no sysop-next flag: the keys only redraw the status bar.
TEST_F(OperatorKeys, AltNAndAltXOnDoorSysRedrawTheStatusBar) {
  const size_t mark = door.consoleBytes().size();
  door.OperatorTypes(xterm::kAltN);
  EXPECT_TRUE(door.WaitFor(
      [&] { return door.consoleBytes().find("Demo Caller", mark) != std::string::npos; },
      "the status bar drawn again"));
  const size_t second = door.consoleBytes().size();
  door.OperatorTypes(xterm::kAltX);
  EXPECT_TRUE(door.WaitFor(
      [&] { return door.consoleBytes().find("Demo Caller", second) != std::string::npos; },
      "the status bar drawn again"));
  EXPECT_EQ(door.console().Text(24, 74, 1), " ");
}

// PCBoard's sysop-next flag: shown on the status bar after each key, and
// written back for the BBS.
TEST(OperatorKeysOnPcboard, AltNAndAltXSwitchTheSysopNextFlag) {
  BallotDir dir;
  std::string record = SamplePcboardSys();  // flag "N", logged on at 10:05
  SetText(record, 125, "1");                // on COM1
  dir.Write("PCBOARD.SYS", record);
  dir.Write("PCBOARD.DAT", PcboardDat(dir.File("USERS")));
  dir.Write("USERS", PatternBytes(800, 4) + SampleUserRecord() + PatternBytes(400, 5));
  dir.WriteConfig(dir.File("PCBOARD.SYS"));
  DoorRun run = MenuRun(dir);
  run.fakeTime = "@2026-01-05 10:05:00 x10";
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  auto flag = [&] { return door.console().Text(24, 74, 1); };
  ASSERT_EQ(flag(), "N");
  std::string shown;
  for (std::string_view key : {xterm::kAltX, xterm::kAltX, xterm::kAltN, xterm::kAltX}) {
    const std::string before = flag();
    door.OperatorTypes(key);
    EXPECT_TRUE(door.WaitFor([&] { return flag() != before; }, "the flag to change"));
    shown += flag();
  }
  EXPECT_EQ(shown, "X NX");
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(dir.Read("PCBOARD.SYS").substr(8, 1), "X");
}

TEST_F(OperatorKeys, F9SwitchesTheDisplayOffAndOn) {
  door.OperatorTypes(xterm::kF9);
  ASSERT_TRUE(door.WaitFor(
      [&] { return door.console().Dump().find_first_not_of('\n') == std::string::npos; },
      "a blank console"));
  // The caller's echo reaches the caller only; the operator's screen stays blank.
  door.CallerTypes("r");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(kAnswerRow, kAnswerCol, 1) == "r"; },
                           "the echo"));
  EXPECT_EQ(door.console().Dump().find_first_not_of('\n'), std::string::npos);
  door.OperatorTypes(xterm::kF9);
  EXPECT_TRUE(ConsoleShows(25, 60, "HOME=Help"));
  EXPECT_EQ(door.console().CellAt(24, 80).bg, 7);
  door.CallerTypes("r");
  EXPECT_TRUE(door.WaitForConsole("ANSI Screen Description"));
}

// After the shell the caller's first key continues: the menu is back on the
// caller's screen exactly as it stood, and its answer still waits.
TEST_F(OperatorKeys, F5RunsTheShellWhileTheCallerWaits) {
  const std::string menu = Look(door.caller());
  door.OperatorTypes(xterm::kF5);
  ASSERT_TRUE(door.WaitForCaller("Sysop has exited to DOS ..."));
  // Typed once the shell shows its prompt, as an operator does.
  ASSERT_TRUE(door.WaitForConsole(kShellPrompt));
  door.OperatorTypes("echo in-the-$((40+2))-shell\r");
  ASSERT_TRUE(door.WaitForConsole("in-the-42-shell"));
  door.OperatorTypes("exit\r");
  ASSERT_TRUE(door.WaitForCaller("I'm back. Thanks for waiting!"));
  EXPECT_TRUE(door.WaitForCaller("Press ENTER to continue"));
  EXPECT_TRUE(door.WaitForConsole("I'm back. Thanks for waiting!"));
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitFor([&] { return Look(door.caller()) == menu; }, "the menu put back"));
  EXPECT_TRUE(door.WaitForConsole("Redraw/Quit/Vote/View"));
  door.CallerTypes("q\r");
  EXPECT_TRUE(door.WaitForCaller("reloads."));
}

TEST_F(OperatorKeys, F8SendsTheCallerBackWithTheFarewell) {
  door.OperatorTypes(xterm::kF8);
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
}

}  // namespace
}  // namespace tarvo::testing
