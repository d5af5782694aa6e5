// Leaving the door: the farewell in each form, the files closed, the drop file
// written back once, and the line drained only after a farewell.
#include "door/exit_door.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "display/fixed_wait.h"
#include "door/door_start.h"
#include "support/door_setup.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// A remote caller still on line; the drop file kind is left to each test.
struct LeavingCaller {
  LeavingCaller() {
    CallerRecord& c = fake.caller;
    c.ProgramTitle = "Tarvo";
    c.BbsName = "  My BBS  ";
    c.ColorMode = true;
    c.DropFileKind = kChainTxt;  // writes nothing back
    fake.line.Open(1, 0, 8, 0, 0, 2);
    fake.session.portOpened = true;
    fake.session.carrierEventArmed = true;
  }
  Outcome Exit(Farewell farewell) {
    return RunCaught(fake, [&] { ExitDoor(fake.session, farewell, EndReason::kCallerDone); });
  }
  FakeSession fake;
};

int Count(std::string_view haystack, std::string_view needle) {
  int count = 0;
  for (size_t at = 0; (at = haystack.find(needle, at)) != std::string_view::npos; ++at) ++count;
  return count;
}

TEST(ExitDoor, AnsiFarewellIsCentredInTwoColours) {
  LeavingCaller leaving;
  leaving.fake.caller.AnsiDetected = true;
  leaving.fake.session.cursorRow = 5;
  Outcome outcome = leaving.Exit(Farewell::kSay);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.exitCode, 0);
  VtermScreen caller;
  caller.Feed(leaving.fake.line.sent);
  // "Thank you for using Tarvo" is 25 wide: column (80 - 25) / 2 = 27.
  EXPECT_EQ(caller.Text(6, 27, 25), "Thank you for using Tarvo");
  EXPECT_EQ(caller.CellAt(6, 27).fg, 14);
  EXPECT_EQ(caller.CellAt(6, 47).fg, 12);
  // The name is trimmed; 33 wide: column 23.
  EXPECT_EQ(caller.Text(8, 23, 33), "Please wait while My BBS reloads.");
  EXPECT_EQ(caller.CellAt(8, 23).fg, 11);
  EXPECT_EQ(caller.CellAt(8, 41).fg, 13);
  EXPECT_EQ(leaving.fake.line.closes, 1);
}

TEST(ExitDoor, PlainFarewellIsPaddedWithHalvesToEven) {
  LeavingCaller leaving;
  leaving.Exit(FarewellAnswer("y"));
  // 80 - 25 = 55 gives 27.5, so 28 blanks; 80 - 33 = 47 gives 23.5, so 24.
  EXPECT_EQ(leaving.fake.line.sent, "\r\n" + std::string(28, ' ') +
                                        "Thank you for using Tarvo\r\n\r\n" + std::string(24, ' ') +
                                        "Please wait while My BBS reloads. \r\n");
}

TEST(ExitDoor, LongTitleIsMeasuredAtSeventyEightCharacters) {
  LeavingCaller leaving;
  leaving.fake.caller.ProgramTitle = std::string(90, 'T');
  leaving.Exit(Farewell::kSay);
  EXPECT_EQ(leaving.fake.line.sent.substr(0, 25), "\r\n Thank you for using TT");
}

TEST(ExitDoor, WithoutFarewellTheCallerAndOperatorSeeNothing) {
  LeavingCaller leaving;
  leaving.fake.caller.LocalDisplay = true;
  Outcome outcome = leaving.Exit(Farewell::kNone);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_TRUE(leaving.fake.line.sent.empty());
  EXPECT_TRUE(outcome.console.empty());
  EXPECT_EQ(leaving.fake.line.closes, 1);
}

TEST(ExitDoor, ClosesTheFilesAndOnlyTheLineItOpened) {
  LeavingCaller leaving;
  leaving.fake.session.config = std::make_unique<TextReader>("x", LineEnds::kAny);
  leaving.fake.session.doorLog =
      Folder::Open(MakeTempDir(), Links::kRefused, 1, FaultModule::kKernel)
          .OpenToAppend("tarvo.log", 1, FaultModule::kKernel);
  leaving.fake.session.portOpened = false;
  leaving.Exit(Farewell::kNone);
  EXPECT_EQ(leaving.fake.session.config, nullptr);
  EXPECT_EQ(leaving.fake.session.doorLog, nullptr);
  EXPECT_EQ(leaving.fake.line.closes, 0);

  LeavingCaller local;
  local.fake.caller.LocalMode = true;
  local.Exit(Farewell::kNone);
  EXPECT_EQ(local.fake.line.closes, 0);
}

TEST(ExitDoor, NoDropFileReadShowsTheWriteError) {
  LeavingCaller leaving;
  leaving.fake.caller.DropFileKind = kNoDropFile;
  Outcome outcome = leaving.Exit(Farewell::kNone);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(Count(outcome.console, "Error writing System File!!"), 1);
  EXPECT_EQ(leaving.fake.clock.sleptMs(), 4000);
  // The sysop's list is answered meanwhile.
  EXPECT_GE(leaving.fake.console.tends, 4000 / kWaitSliceMs);
}

TEST(ExitDoor, CarrierLostDuringTheFarewellWritesTheDropFileOnce) {
  LeavingCaller leaving;
  leaving.fake.caller.DropFileKind = kNoDropFile;
  leaving.fake.caller.LocalDisplay = true;
  leaving.fake.line.DropCarrier();
  Outcome outcome = leaving.Exit(Farewell::kSay);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_EQ(Count(outcome.console, "Error writing System File!!"), 1);
  EXPECT_EQ(Count(outcome.console, "Carrier lost ..."), 1);
  EXPECT_TRUE(leaving.fake.line.sent.empty());
  EXPECT_EQ(leaving.fake.line.closes, 1);
}

// The farewell must reach the caller and stay readable before the door ends
// (a host may stop reading the line once the door has gone, or draw over it
// at once): after the drop file is written back, the line is drained and held
// a moment, in all at most 2 seconds. Nothing waits when there was no
// farewell or the caller has gone.
struct EndCase {
  const char* name;
  const char* farewell = "Y";  // the answer, as a caller might give it
  bool local = false;
  bool carrierGone = false;
  bool waits = true;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class FarewellEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(FarewellEnd, TheLineIsDrainedAndHeldOnlyAfterAFarewell) {
  const EndCase& c = GetParam();
  LeavingCaller leaving;
  FakeLine& line = leaving.fake.line;
  leaving.fake.caller.LocalMode = c.local;
  if (c.carrierGone) line.DropCarrier();
  std::string sentAtDrain;
  bool writtenAtDrain = false;
  line.onDrain = [&] {
    sentAtDrain = line.sent;
    writtenAtDrain = leaving.fake.session.dropFileWritten;
  };
  ASSERT_TRUE(leaving.Exit(FarewellAnswer(c.farewell)).programEnded());
  EXPECT_EQ(line.drains, c.waits ? 1 : 0);
  if (!c.waits) {
    EXPECT_EQ(line.lingeredMs, 0);
    return;
  }
  EXPECT_NE(sentAtDrain.find("reloads."), std::string::npos);
  EXPECT_EQ(sentAtDrain, line.sent);  // nothing after the farewell
  EXPECT_TRUE(writtenAtDrain);
  EXPECT_GE(line.lingeredMs, 800);
  EXPECT_LE(line.drainBoundMs + line.lingeredMs, 2000);
  EXPECT_EQ(line.closes, 1);  // released after the wait
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarewellEnd,
    ::testing::Values(
        EndCase{.name = "Farewell"}, EndCase{.name = "LowerCaseY", .farewell = "y"},
        EndCase{.name = "NoFarewell", .farewell = "N", .waits = false},
        EndCase{.name = "CarrierGoneDuringTheFarewell", .carrierGone = true, .waits = false},
        EndCase{.name = "LocalRun", .local = true, .waits = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExitDoor, DoorSysIsWrittenBackWithTheMinutesLeft) {
  FakeSession fake;
  const std::string dir = MakeTempDir();
  fake.session.commandLine = WriteDoorSetup(dir);
  DoorStart(fake.session);
  fake.caller.MinutesLeft = 17;
  ASSERT_TRUE(RunCaught(fake, [&] {
                ExitDoor(fake.session, Farewell::kSay, EndReason::kCallerDone);
              }).programEnded());
  const std::vector<std::string> lines = ReadCrLfLines(dir + "/DOOR.SYS");
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[18], "17");
  EXPECT_EQ(lines[9], "JOHN SMITH");
  EXPECT_EQ(fake.line.closes, 1);
}

}  // namespace
}  // namespace tarvo::testing
