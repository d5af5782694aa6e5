// The drop files three of today's hosts wrote for a telnet caller entering a
// door (WWIV 5.9, ENiGMA 1/2, Envy), read in place: the caller, the line as the
// file states it, and the time left, as their sysops would expect.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/fault.h"
#include "base/text.h"
#include "line_file_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::Outcome;
using testing::RunGetSys;
using testing::SharedPath;

struct HostFile {
  const char* file;  // under ../shared/dropfiles
  DropFileKind kind;
  const char* userName;
  bool local;  // as the file alone says: hosts name the line with DOOR_LINE
  int16_t comPort = 0;
  int16_t minutes;
  int32_t security;
  int16_t door32CommType = 0;
  int32_t door32Handle = 0;
};

void PrintTo(const HostFile& h, std::ostream* os) { *os << h.file; }

const HostFile kHostFiles[] = {
    // WWIV: "COM1" without a colon, a local run by the file; minutes on line 19.
    {.file = "DOOR.SYS/wwiv59-host__door.sys",
     .kind = kDoorSys,
     .userName = "Caller Two",
     .local = true,
     .minutes = 8,
     .security = 10},
    // WWIV: comm type 0 with the socket in line 2, and 480 seconds on line 9.
    {.file = "DOOR32.SYS/wwiv59-host__door32.sys",
     .kind = kDoor32Sys,
     .userName = "Caller Two",
     .local = true,
     .minutes = 8,
     .security = 10,
     .door32Handle = 4},
    {.file = "CHAIN.TXT/wwiv59-host__chain.txt",
     .kind = kChainTxt,
     .userName = "Caller Two",
     .local = false,
     .comPort = 1,
     .minutes = 9,
     .security = 10},
    {.file = "DORINFOx.DEF/wwiv59-host__dorinfo1.def",
     .kind = kDorinfoDef,
     .userName = "CALLER TWO",
     .local = false,
     .comPort = 1,
     .minutes = 8,
     .security = 10},
    {.file = "CALLINFO.BBS/wwiv59-host__callinfo.bbs",
     .kind = kCallinfoBbs,
     .userName = "Caller Two",
     .local = true,
     .minutes = 8,
     .security = 10},
    // ENiGMA: "COM1:" and 57600 for a telnet caller.
    {.file = "DOOR.SYS/enigma-host__DOOR.SYS",
     .kind = kDoorSys,
     .userName = "Trialop Caller",
     .local = false,
     .comPort = 1,
     .minutes = 256,
     .security = 100},
    // ENiGMA: comm type 2 with handle -1, standard input and output.
    {.file = "DOOR32.SYS/enigma-host__door32.sys",
     .kind = kDoor32Sys,
     .userName = "Trialop Caller",
     .local = false,
     .comPort = 1,
     .minutes = 546,
     .security = 100,
     .door32CommType = 2,
     .door32Handle = -1},
    // Envy runs the door on its own pseudo-terminal and writes all four files.
    {.file = "DOOR.SYS/envy-host__door.sys",
     .kind = kDoorSys,
     .userName = "Caller1 Tester",
     .local = false,
     .comPort = 1,
     .minutes = 120,
     .security = 10},
    // Envy: comm type 0 with the socket it keeps reading in line 2; line 9
    // in minutes, not WWIV's seconds.
    {.file = "DOOR32.SYS/envy-host__door32.sys",
     .kind = kDoor32Sys,
     .userName = "Caller1 Tester",
     .local = true,
     .minutes = 120,
     .security = 10,
     .door32Handle = 4},
    {.file = "CHAIN.TXT/envy-host__chain.txt",
     .kind = kChainTxt,
     .userName = "Caller1 Tester",
     .local = false,
     .comPort = 1,
     .minutes = 120,
     .security = 10},
    // Envy: the sysop's last name a single blank.
    {.file = "DORINFOx.DEF/envy-host__dorinfo1.def",
     .kind = kDorinfoDef,
     .userName = "Caller1 Tester",
     .local = false,
     .comPort = 1,
     .minutes = 120,
     .security = 10},
};

class HostWrittenDropFile : public ::testing::TestWithParam<HostFile> {};

TEST_P(HostWrittenDropFile, ReadsAsItsHostMeantIt) {
  const HostFile& want = GetParam();
  FakeSession fake;
  Outcome outcome = RunGetSys(fake, SharedPath(std::string("dropfiles/") + want.file));
  ASSERT_TRUE(outcome.returned()) << outcome.faultDetail << outcome.console;
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, want.kind);
  EXPECT_EQ(Trim(c.UserName), want.userName);
  EXPECT_EQ(c.LocalMode, want.local);
  if (!want.local) {
    EXPECT_EQ(c.ComPort, want.comPort);
  }
  EXPECT_EQ(c.MinutesRemaining, want.minutes);
  EXPECT_EQ(c.SecurityLevel, want.security);
  EXPECT_EQ(c.NodeNumber, 1);
  EXPECT_EQ(c.Door32CommType, want.door32CommType);
  EXPECT_EQ(c.Door32Handle, want.door32Handle);
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, HostWrittenDropFile, ::testing::ValuesIn(kHostFiles),
                         [](const auto& info) {
                           return testing::WholeFileTestName(info.param.file);
                         });

// WWIV writes PCBOARD.SYS alone, without the PCBOARD.DAT it needs beside it:
// the door says which file it could not find.
TEST(HostWrittenDropFile, WwivsPcboardSysAloneNamesTheMissingPcboardDat) {
  FakeSession fake;
  Outcome outcome = RunGetSys(fake, SharedPath("dropfiles/PCBOARD.SYS/wwiv59-host__pcboard.sys"));
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kFileNotFound);
  EXPECT_NE(outcome.faultDetail.find(".DAT"), std::string::npos) << outcome.faultDetail;
}

}  // namespace
}  // namespace tarvo
