// USERINFO.DAT on disk through GetSys and PutSys: each of its two files
// missing, and at exit only the DOOR.SYS beside it written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

// Runs GetSys and PutSys against files in a temporary directory. A USERINFO.DAT is read together
// with the DOOR.SYS in the same directory, so either one missing ends the read with fault 53; at
// exit the session's record goes back into the DOOR.SYS alone. c is bound to fake's caller, so
// fake has to be declared first.
class UserinfoDatTest : public ::testing::Test {
 protected:
  std::string dir = MakeTempDir();
  FakeSession fake;
  const CallerRecord& c = fake.caller;
};

TEST_F(UserinfoDatTest, MissingFilesGoToTheErrorReport) {
  WriteFile(dir, "USERINFO.DAT", CrLfLines(SampleUserinfoLines()));
  Outcome noDoorSys = RunGetSys(fake, dir + "/USERINFO.DAT");
  ASSERT_TRUE(noDoorSys.faulted());
  EXPECT_EQ(noDoorSys.faultNumber, 53);
  EXPECT_NE(noDoorSys.faultDetail.find("DOOR.SYS"), std::string::npos) << noDoorSys.faultDetail;
  EXPECT_EQ(c.UserName, "");  // USERINFO.DAT was never read

  std::remove((dir + "/USERINFO.DAT").c_str());
  WriteFile(dir, "DOOR.SYS", CrLfLines(SampleDoorSysLines()));
  FakeSession second;
  Outcome noUserinfo = RunGetSys(second, dir + "/USERINFO.DAT");
  ASSERT_TRUE(noUserinfo.faulted());
  EXPECT_EQ(noUserinfo.faultNumber, 53);
}

TEST_F(UserinfoDatTest, ExitWritesOnlyTheDoorSysBesideIt) {
  // The files are named in lower case and the path below is in upper case, so the read must find
  // them whatever their case.
  WriteFile(dir, "door.sys", CrLfLines(SampleDoorSysLines()));
  const std::string userinfo = CrLfLines(SampleUserinfoLines());
  WriteFile(dir, "userinfo.dat", userinfo);
  ASSERT_TRUE(RunGetSys(fake, dir + "/USERINFO.DAT").returned());
  fake.caller.MinutesLeft = 30;
  ASSERT_TRUE(RunPutSys(fake).returned());

  // Entry n is line n + 1 of the file. 30 minutes give 30 * 60 = 1800 seconds; the entries other
  // than 17 and 18 take what USERINFO.DAT says.
  std::vector<std::string> expected = SampleDoorSysLines();
  expected[9] = "Ann Other";
  expected[17] = "1800";  // the seconds follow the minutes
  expected[18] = "30";
  expected[35] = "annie";
  expected[37] = "Y";
  expected[38] = "NG";
  expected[43] = "21:07";
  EXPECT_EQ(ReadFileBytes(dir + "/door.sys"), CrLfLines(expected));
  EXPECT_EQ(ReadFileBytes(dir + "/userinfo.dat"), userinfo);
}

}  // namespace
}  // namespace tarvo::testing
