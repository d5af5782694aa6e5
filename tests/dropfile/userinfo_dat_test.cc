// USERINFO.DAT (kind 8): read after the DOOR.SYS beside it, whose values it
// overrides; at exit only that DOOR.SYS is written.
#include <gtest/gtest.h>

#include "base/text.h"
#include "line_file_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

std::vector<std::string> UserinfoLines() {
  return {"Ann Other", "14400",   "8N1",    "NG",      "Y",       "21:07:33",
          "x",         "37",      "line 9", "line 10", "line 11", "line 12",
          "line 13",   "line 14", "annie",  "line 16", "line 17", "line 18"};
}

class UserinfoDatTest : public ::testing::Test {
 protected:
  UserinfoDatTest() : dir(MakeTempDir()) {}
  Outcome Run(const std::vector<std::string>& doorSys, const std::vector<std::string>& userinfo) {
    WriteFile(dir, "DOOR.SYS", CrLfLines(doorSys));
    WriteFile(dir, "USERINFO.DAT", CrLfLines(userinfo));
    return RunGetSys(fake, dir + "/USERINFO.DAT");
  }

  std::string dir;
  FakeSession fake;
  const CallerRecord& c = fake.caller;
};

TEST_F(UserinfoDatTest, OverridesItsDoorSys) {
  ASSERT_TRUE(Run(SampleDoorSysLines(), UserinfoLines()).returned());
  EXPECT_EQ(c.DropFileKind, kUserinfoDat);
  EXPECT_EQ(c.UserName, "Ann Other");
  EXPECT_EQ(c.FirstName, "Ann");
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.AnsiNgText, "NG");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.LogonTime, "21:07");
  EXPECT_EQ(c.LogonMinute, 1267);
  EXPECT_EQ(c.MinutesRemaining, 37);
  EXPECT_EQ(c.AliasName, "annie");
  // The rest is DOOR.SYS's.
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.DoorSysSpeedText, "19200");
  EXPECT_EQ(c.City, "Lewisville");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.DropFilePath, UpperCase(dir) + "/USERINFO.DAT");
}

TEST_F(UserinfoDatTest, EdgeCases) {
  const struct {
    const char* name;
    std::string doorSysPort;
    std::vector<std::pair<size_t, std::string>> userinfoLines;  // line, text
    std::function<void(const CallerRecord&)> check;
  } cases[] = {
      {"LocalEvenWithAPort",
       "COM2:",
       {{2, "LOCAL"}},
       [](auto& c) {
         EXPECT_TRUE(c.LocalMode);
         EXPECT_EQ(c.ComPort, 2);
       }},
      {"RemoteWithoutAPort",
       "COM0:",
       {{2, "9600"}},
       [](auto& c) {
         EXPECT_FALSE(c.LocalMode);
         EXPECT_EQ(c.ComPort, 0);
         EXPECT_EQ(c.ConnectSpeed, "9600");
       }},
      {"LowerCaseLocalIsNotLocal",
       "COM1:",
       {{2, "local"}},
       [](auto& c) { EXPECT_FALSE(c.LocalMode); }},
      {"ErrorCorrectionLowerCase",
       "COM1:",
       {{5, "y"}},
       [](auto& c) { EXPECT_FALSE(c.ErrorCorrected); }},
      {"LogonOneDigitHour",
       "COM1:",
       {{6, "  9:05"}},
       [](auto& c) {
         EXPECT_EQ(c.LogonTime, "9:05");
         EXPECT_EQ(c.LogonMinute, 545);
       }},
      {"LinesTrimmed",
       "COM1:",
       {{1, "  Ann  "}, {15, " a "}},
       [](auto& c) {
         EXPECT_EQ(c.UserName, "Ann");
         EXPECT_EQ(c.AliasName, "a");
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FakeSession fresh;
    std::vector<std::string> doorSys = SampleDoorSysLines();
    doorSys[0] = test.doorSysPort;
    std::vector<std::string> userinfo = UserinfoLines();
    for (const auto& [line, text] : test.userinfoLines) userinfo[line - 1] = text;
    WriteFile(dir, "DOOR.SYS", CrLfLines(doorSys));
    WriteFile(dir, "USERINFO.DAT", CrLfLines(userinfo));
    ASSERT_TRUE(RunGetSys(fresh, dir + "/USERINFO.DAT").returned());
    test.check(fresh.caller);
  }
}

TEST_F(UserinfoDatTest, FewerLinesAreEmpty) {
  ASSERT_TRUE(Run(SampleDoorSysLines(), {"Ann Other", "LOCAL"}).returned());
  EXPECT_EQ(c.UserName, "Ann Other");
  EXPECT_TRUE(c.LocalMode);
  EXPECT_EQ(c.MinutesRemaining, 0);
  EXPECT_EQ(c.LogonTime, "");
  EXPECT_EQ(c.AliasName, "");
}

TEST_F(UserinfoDatTest, MissingFilesGoToTheErrorReport) {
  WriteFile(dir, "USERINFO.DAT", CrLfLines(UserinfoLines()));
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
  WriteFile(dir, "door.sys", CrLfLines(SampleDoorSysLines()));
  const std::string userinfo = CrLfLines(UserinfoLines());
  WriteFile(dir, "userinfo.dat", userinfo);
  ASSERT_TRUE(RunGetSys(fake, dir + "/USERINFO.DAT").returned());
  fake.caller.MinutesLeft = 30;
  ASSERT_TRUE(RunPutSys(fake).returned());

  std::vector<std::string> expected = SampleDoorSysLines();
  expected[9] = "Ann Other";
  expected[18] = "30";
  expected[35] = "annie";
  expected[37] = "Y";
  expected[38] = "NG";
  expected[43] = "21:07";
  EXPECT_EQ(FileBytes(dir + "/door.sys"), CrLfLines(expected));
  EXPECT_EQ(FileBytes(dir + "/userinfo.dat"), userinfo);
}

}  // namespace
}  // namespace tarvo::testing
