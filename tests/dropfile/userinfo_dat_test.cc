// USERINFO.DAT (kind 8): read from its bytes after the DOOR.SYS beside it,
// whose values it overrides.
#include "dropfile/userinfo_dat.h"

#include <gtest/gtest.h>

#include <variant>

#include "base/text.h"
#include "door/getsys.h"
#include "dropfile/door_sys_beside.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

// The two files' bytes read as GetSys reads them for /bbs/node1/USERINFO.DAT.
Outcome ReadPair(FakeSession& fake, const std::vector<std::string>& doorSys,
                 const std::vector<std::string>& userinfo) {
  // The path comes before the reading, since the record's DropFilePath is expected to hold it, in
  // capitals.
  SetDropFile(fake, "/bbs/node1/USERINFO.DAT");
  return RunCaught(fake, [&] {
    DropFileReading reading = ReadDoorSysBeside(fake.caller, CrLfLines(doorSys));
    // USERINFO.DAT is read on top of the DOOR.SYS record, and only if there is one. A refusal from
    // either file ends up in the same variable and is handled once, below.
    if (const CallerRecord* withDoorSys = std::get_if<CallerRecord>(&reading)) {
      reading = ReadUserinfoDat(*withDoorSys, CrLfLines(userinfo));
    }
    if (const DropFileRefusal* refusal = std::get_if<DropFileRefusal>(&reading)) {
      // This has to leave the lambda: std::get below throws std::bad_variant_access if the variant
      // still holds a refusal.
      EndWithRefusal(fake.session, *refusal);
    }
    fake.caller = std::get<CallerRecord>(std::move(reading));
    // Runs last, on the merged record, so that it sees the values USERINFO.DAT has overridden.
    FinishReading(fake.caller);
  });
}

class UserinfoDatTest : public ::testing::Test {
 protected:
  Outcome Run(const std::vector<std::string>& doorSys, const std::vector<std::string>& userinfo) {
    return ReadPair(fake, doorSys, userinfo);
  }

  FakeSession fake;
  // Refers to the fake's own caller, so the checks see what Run stored there. It is declared after
  // fake because members are initialized in that order.
  const CallerRecord& c = fake.caller;
};

TEST_F(UserinfoDatTest, OverridesItsDoorSys) {
  ASSERT_TRUE(Run(SampleDoorSysLines(), SampleUserinfoLines()).returned());
  EXPECT_EQ(c.DropFileKind, kUserinfoDat);
  EXPECT_EQ(c.UserName, "Ann Other");
  EXPECT_EQ(c.FirstName, "Ann");
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.AnsiNgText, "NG");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.LogonTime, "21:07");
  // 21:07 as minutes since midnight: 21 * 60 + 7 = 1267.
  EXPECT_EQ(c.LogonMinute, 1267);
  EXPECT_EQ(c.MinutesRemaining, 37);
  EXPECT_EQ(c.AliasName, "annie");
  // The rest is DOOR.SYS's.
  EXPECT_EQ(c.ComPort, 2);
  // The speed from DOOR.SYS stays in a field of its own, while ConnectSpeed above holds the 14400
  // that overrides it.
  EXPECT_EQ(c.DoorSysSpeedText, "19200");
  EXPECT_EQ(c.City, "Lewisville");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.DropFilePath, "/BBS/NODE1/USERINFO.DAT");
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
    // A new session for each case, so that no value read in one can satisfy the checks of the
    // next.
    FakeSession fresh;
    std::vector<std::string> doorSys = SampleDoorSysLines();
    doorSys[0] = test.doorSysPort;
    std::vector<std::string> userinfo = SampleUserinfoLines();
    // The cases count lines from 1. The index is not checked, so a case may name only lines that
    // the sample has.
    for (const auto& [line, text] : test.userinfoLines) userinfo[line - 1] = text;
    ASSERT_TRUE(ReadPair(fresh, doorSys, userinfo).returned());
    test.check(fresh.caller);
  }
}

TEST_F(UserinfoDatTest, FewerLinesAreEmpty) {
  // Lines past the second read as empty text, which gives 0 for the minutes; the read still
  // returns normally.
  ASSERT_TRUE(Run(SampleDoorSysLines(), {"Ann Other", "LOCAL"}).returned());
  EXPECT_EQ(c.UserName, "Ann Other");
  EXPECT_TRUE(c.LocalMode);
  EXPECT_EQ(c.MinutesRemaining, 0);
  EXPECT_EQ(c.LogonTime, "");
  EXPECT_EQ(c.AliasName, "");
}

}  // namespace
}  // namespace tarvo::testing
