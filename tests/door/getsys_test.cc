// Choosing the drop-file reader by name, the files it is given, finishing
// the record after it, the formats that take port and node from the
// configuration, and the writers that leave a file alone.
#include "door/getsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "door/putsys.h"
#include "support/dropfile_fixture.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::CrLfLines;
using testing::FakeSession;
using testing::MakeTempDir;
using testing::Outcome;
using testing::RunGetSys;
using testing::RunPutSys;
using testing::WriteFile;

// Matching looks at the end of the path and not at a whole file name, which is why XUSERS.SYS and
// MYDOOR.SYS are accepted. Where a path fits two kinds, the order of the tests decides.
TEST(GetSysChoice, TheFirstMatchingEndingWins) {
  // DORINFO is looked for in a window of 12 characters. "/BBS/DORINFO/A" ends in "BS/DORINFO/A",
  // which holds it whole; "/DORINFO/XY.DAT" ends in "RINFO/XY.DAT", where the name is already cut.
  const std::pair<const char*, int16_t> cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", kPcboardSys},
      {"/BBS/USERS.SYS", kUsersSys},
      {"XUSERS.SYS", kUsersSys},
      {"/BBS/NODE1/DOOR.SYS", kDoorSys},
      {"MYDOOR.SYS", kDoorSys},
      {"CALLINFO.BBS", kCallinfoBbs},
      {"/WWIV/CHAIN.TXT", kChainTxt},
      {"/BBS/DORINFO1.DEF", kDorinfoDef},
      {"DORINFO3.DEF", kDorinfoDef},
      {"/BBS/DORINFOA.DEF", kDorinfoDef},
      {"/BBS/DORINFO/A", kDorinfoDef},   // anywhere in the last 12 characters
      {"/DORINFO/DOOR.SYS", kDoorSys},   // DOOR.SYS is tested first
      {"/DORINFO/XY.DAT", kNoDropFile},  // too far from the end
      {"SFDOORS.DAT", kSfdoorsDat},
      {"/BBS/USERINFO.DAT", kUserinfoDat},
      {"GTUSER.BBS", kGtuserBbs},
      {"/MYSTIC/DOOR32.SYS", kDoor32Sys},
      {"/bbs/door.sys", kNoDropFile},  // the kind tests see the upper-cased path
      {"DOOR.SYS.BAK", kNoDropFile},
      {"PCBOARD.DAT", kNoDropFile},
      {"", kNoDropFile},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(DropFileKindForPath(path), kind) << path;
}

TEST(GetSysChoice, AnUnknownNameIsTheConfigurationError) {
  FakeSession fake;
  // No such file is created: the name alone is refused, so the run ends with the configuration
  // message and not with a file-not-found fault.
  Outcome outcome = RunGetSys(fake, "/bbs/node1/exitinfo.bbs");
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kStartRefused);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.console,
            "\a\r\n"
            "Configuration error!  You must specify the path to one of the following:\r\n"
            "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
            "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.\r\n");
  EXPECT_EQ(fake.clock.sleptMs(), 3000);
  EXPECT_EQ(fake.caller.DropFileKind, kNoDropFile);
}

// A DOOR.SYS with the given name and speed, everything else plain.
std::string DoorSys(const std::string& name, const std::string& speed = "2400") {
  // Indexes count from 0: the port is at 0, the speed at 1, the caller's name at 9 and the minutes
  // left at 18. The "0" elsewhere keeps the file at its full 52 lines.
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM1:";
  lines[1] = speed;
  lines[9] = name;
  lines[18] = "45";
  return CrLfLines(lines);
}

TEST(GetSysFinish, FirstNameAndLocalMode) {
  struct Case {
    const char* name;
    const char* speed;
    // The part of the name before its first blank. A name without a blank gives an empty first
    // name, as SYSOP does, and not the whole name.
    const char* firstName;
    // Set by the word LOCAL in the speed line, in capitals only; "local" leaves the caller remote.
    bool local;
  } cases[] = {
      {"JOHN Q SMITH", "2400", "JOHN", false},
      {"SYSOP", "2400", "", false},
      {"Ann Lee", "LOCAL", "Ann", true},
      {"Ann Lee", "local", "Ann", false},
  };
  for (const auto& test : cases) {
    FakeSession fake;
    std::string path = WriteFile(MakeTempDir(), "DOOR.SYS", DoorSys(test.name, test.speed));
    ASSERT_TRUE(RunGetSys(fake, path).returned());
    EXPECT_EQ(fake.caller.FirstName, test.firstName) << test.name;
    EXPECT_EQ(fake.caller.LocalMode, test.local) << test.speed;
  }
}

// The record keeps its paths, and is left as it was, when the DOOR.SYS
// beside USERINFO.DAT is missing.
class UserinfoTest : public ::testing::Test {
 protected:
  std::string dir = MakeTempDir();
  FakeSession fake;
};

TEST_F(UserinfoTest, AMissingDoorSysEndsTheRunBeforeUserinfoIsOpened) {
  // USERINFO.DAT is present, so the only file that can be missing is the DOOR.SYS expected in the
  // same folder.
  WriteFile(dir, "USERINFO.DAT", CrLfLines({"Real Name", "9600"}));
  Outcome outcome = RunGetSys(fake, dir + "/USERINFO.DAT");
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kFileNotFound);
  // The detail has to name the companion file, or the operator would go looking for the
  // USERINFO.DAT that was asked for.
  EXPECT_NE(outcome.faultDetail.find("DOOR.SYS"), std::string::npos) << outcome.faultDetail;
  EXPECT_EQ(fake.caller.DropFileKind, kNoDropFile);
  // The record holds the path twice: upper-cased in DropFilePath, and as given in
  // DropFileOpenPath, because the upper-cased form need not exist on a case-sensitive disk.
  EXPECT_EQ(fake.caller.DropFilePath, UpperCase(dir) + "/USERINFO.DAT");
  EXPECT_EQ(fake.caller.DropFileOpenPath, dir + "/USERINFO.DAT");
}

// A missing drop file is Fault 53, before its reader sees anything.
class MissingDropFile : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingDropFile, IsFileNotFound) {
  FakeSession fake;
  // The name must be one the choice recognises; any other would end in the configuration error
  // before a file is looked for.
  Outcome outcome = RunGetSys(fake, MakeTempDir() + "/" + GetParam());
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kFileNotFound);
}

// gtest allows only letters, digits and underscores in a parameter's name, so the file names, with
// their dots, cannot serve as they are.
INSTANTIATE_TEST_SUITE_P(Kinds, MissingDropFile, ::testing::Values("DORINFO1.DEF", "SFDOORS.DAT"),
                         [](const auto& info) { return testing::DropFileTestName(info.param); });

// What a reader's refusal puts on the operator's screen before the run ends,
// and how long it stays there. The refusal is built in the loop from plain
// fields: g++ 12 at -O3 takes a string nested two aggregates deep in a table
// for one that may be destroyed unbuilt.
struct RefusalCase {
  const char* name;
  RefusalShown shown;
  const char* shownText = "";  // for kText
  // What the reader asks for; sleptMs is what really passes. They differ when the caller has hung
  // up or when nothing is shown: both cases ask for 3 seconds and sleep 0.
  int waitSeconds = 0;
  bool hungUp = false;
  std::string text;  // on the first row
  int fg = 7;        // of its first cell
  int64_t sleptMs = 0;
};

TEST(EndWithRefusal, ShowsWhatTheReaderAsksAndEndsTheRun) {
  const RefusalCase cases[] = {
      {.name = "Text",
       .shown = RefusalShown::kText,
       .shownText = "Error reading PCBOARD.SYS",
       .text = "Error reading PCBOARD.SYS"},
      {.name = "ErrorReadingInLightRed",
       .shown = RefusalShown::kErrorReading,
       .waitSeconds = 3,
       .text = "Error reading /BBS/NODE1/CALLINFO.BBS",
       .fg = 12,
       .sleptMs = 3000},
      {.name = "AHangUpCutsTheWaitShort",
       .shown = RefusalShown::kErrorReading,
       .waitSeconds = 3,
       .hungUp = true,
       .text = "Error reading /BBS/NODE1/CALLINFO.BBS",
       .fg = 12},
      {.name = "Nothing", .shown = RefusalShown::kNothing, .waitSeconds = 3, .text = ""},
  };
  for (const RefusalCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    const DropFileRefusal refusal{
        .shown = tc.shown, .text = tc.shownText, .waitSeconds = tc.waitSeconds};
    FakeSession fake;
    // The folder is given in lower case while the expected message has /BBS/NODE1, so the operator
    // is shown the upper-cased path.
    testing::SetDropFile(fake, "/bbs/node1/CALLINFO.BBS");
    // The hang-up is signalled before the refusal starts, so the wait finds it at once and no time
    // passes on the clock.
    if (tc.hungUp) fake.line.SignalHangUp();
    Outcome outcome = testing::RunCaught(fake, [&] { EndWithRefusal(fake.session, refusal); });
    ASSERT_TRUE(outcome.programEnded());
    testing::VtermScreen screen;
    screen.Feed(outcome.console);
    // The bell goes with a message: one ring when something is shown, none for a silent refusal.
    EXPECT_EQ(screen.bells(), tc.text.empty() ? 0 : 1);
    EXPECT_EQ(screen.Text(1, 1, 80).substr(0, tc.text.size()), tc.text);
    if (!tc.text.empty()) {
      EXPECT_EQ(screen.CellAt(1, 1).fg, tc.fg);
    }
    EXPECT_EQ(fake.clock.sleptMs(), tc.sleptMs);
  }
}

class GtuserTest : public ::testing::Test {
 protected:
  Outcome Run(const std::string& configTail) {
    // The reader stands in for a configuration that start-up has partly read. Its first four lines
    // are fixed; configTail supplies the fifth, the port, and the sixth, the node.
    fake.session.config = std::make_unique<TextReader>(
        "C:\\GT\\GTUSER.BBS\r\nBBS\r\nA\r\nB\r\n" + configTail, LineEnds::kAny);
    // GetSys reads on from wherever the reader stands, so these four lines must be consumed first
    // or they would be taken for the port and node.
    for (int i = 0; i < 4; ++i) fake.session.config->ReadLine();
    return RunGetSys(fake, path);
  }
  std::string path =
      WriteFile(MakeTempDir(), "GTUSER.BBS", "A JOHN SMITH X 2400 ANSI 07/03/95 60 45 09:50\r\n");
  FakeSession fake;
};

TEST_F(GtuserTest, TakesPortAndNodeFromTheConfiguration) {
  ASSERT_TRUE(Run(" 2 \r\n7\r\n").returned());
  EXPECT_EQ(fake.caller.DropFileKind, kGtuserBbs);
  // The text form is trimmed as well: the line " 2 " is stored as "2" before it serves as the
  // number 2.
  EXPECT_EQ(fake.caller.ComPortText, "2");
  EXPECT_EQ(fake.caller.ComPort, 2);
  EXPECT_EQ(fake.caller.NodeNumber, 7);
}

TEST_F(GtuserTest, RaisesAMissingPortAndNodeToOne) {
  // The reader is already at its end here, so both reads find nothing; that must count as 1 and
  // not raise a fault.
  ASSERT_TRUE(Run("").returned());
  EXPECT_EQ(fake.caller.ComPort, 1);
  EXPECT_EQ(fake.caller.NodeNumber, 1);
}

TEST_F(GtuserTest, RunsWithoutAConfigurationFile) {
  // Calling RunGetSys directly, and not Run, leaves session.config unset, so GetSys has to cope
  // with having no reader at all.
  ASSERT_TRUE(RunGetSys(fake, path).returned());
  EXPECT_EQ(fake.caller.ComPort, 1);
  EXPECT_EQ(fake.caller.NodeNumber, 1);
}

TEST_F(GtuserTest, RaisesZeroesToOne) {
  // The lower bound is 1 for both values: 0 and -3 are raised to it alike.
  ASSERT_TRUE(Run("0\r\n-3\r\n").returned());
  EXPECT_EQ(fake.caller.ComPort, 1);
  EXPECT_EQ(fake.caller.NodeNumber, 1);
}

TEST(PutSys, ReadOnlyKindsLeaveTheirFileAlone) {
  for (DropFileKind kind : {kChainTxt, kGtuserBbs, kDoor32Sys}) {
    FakeSession fake;
    std::string path = WriteFile(MakeTempDir(), "DROP.FILE", "untouched");
    // The path is set by hand because neither the name DROP.FILE nor its contents would get
    // through GetSys.
    testing::SetDropFile(fake, path);
    // The writer goes by the recorded kind and not by the file's name, so setting the kind is
    // enough to choose the branch.
    fake.caller.DropFileKind = kind;
    ASSERT_TRUE(RunPutSys(fake).returned());
    EXPECT_EQ(ReadWholeFile(path, 1, FaultModule::kDropFile), "untouched");
    // Writing nothing is the normal result for these kinds, so the operator gets no error message,
    // unlike with an unknown kind.
    EXPECT_EQ(fake.console.output, "");
  }
}

// PutSys returns here, where GetSys ends the program over an unknown name: it runs while the door
// is being left, and ExitDoor still has the line to close.
TEST(PutSys, AnUnknownKindIsReportedAndReturns) {
  for (int16_t kind : {0, 11, -1}) {
    FakeSession fake;
    fake.caller.DropFileKind = kind;
    Outcome outcome = RunPutSys(fake);
    ASSERT_TRUE(outcome.returned());
    EXPECT_EQ(outcome.console, "\aError writing System File!!\r\n");
    // The message is held for 4 seconds so that the operator can read it before the exit goes on.
    EXPECT_EQ(fake.clock.sleptMs(), 4000);
  }
}

}  // namespace
}  // namespace tarvo
