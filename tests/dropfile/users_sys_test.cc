// USERS.SYS (kind 2): the 258-byte user record beside PCBOARD.SYS, read with
// its NUL padding, and both files written back at exit.
#include <gtest/gtest.h>

#include "dropfile/formats.h"
#include "pcboard_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

class UsersSysTest : public ::testing::Test {
 protected:
  UsersSysTest() { node.Write("USERS.SYS", SampleUsersSys()); }
  Outcome Read() {
    SetDropFile(fake, node.Path("USERS.SYS"));
    return RunCaught(fake, [&] { ReadUsersSys(fake.session); });
  }
  Outcome Write() {
    return RunCaught(fake, [&] { WriteUsersSys(fake.session); });
  }
  // Reads both files and writes them straight back at 14:07.
  void RoundTrip() {
    ASSERT_TRUE(Read().returned());
    fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
    fake.caller.MinutesUsed = 12;
    fake.clock.SetTimeOfDay(14, 7, 59);
    ASSERT_TRUE(Write().returned());
  }
  // USERS.SYS as the writer leaves it after a round trip at 14:07.
  static std::string MarkedUpdated(std::string usersSys) {
    SetLe(usersSys, 39, 1, 1);
    SetText(usersSys, 134, "14:07 ");
    return usersSys;
  }

  ScopedEnv noPcbdat{"PCBDAT", nullptr};
  PcboardNode node;
  FakeSession fake;
  const CallerRecord& c = fake.caller;
};

TEST_F(UsersSysTest, ReadsPcboardSysTheUserFileAndTheRecord) {
  ASSERT_TRUE(Read().returned());
  EXPECT_EQ(c.DropFileKind, kUsersSys);
  // From the PCBOARD.SYS beside it, without the fields kind 1 alone takes.
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.FirstName, "JOHN");
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.MinutesUsed, 0);
  EXPECT_EQ(c.LanguageExt, "");
  EXPECT_EQ(c.PcboardSysBytes, node.Read("PCBOARD.SYS"));
  // From the user file: the three dates only.
  EXPECT_EQ(c.LastCallDate, "12-31-93");
  EXPECT_EQ(c.LastScanDate, "950702");
  EXPECT_EQ(c.ExpirationDate, "951231");
  // From USERS.SYS.
  EXPECT_EQ(c.UserName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.City, "SPRINGFIELD IL");
  EXPECT_EQ(c.Password, "SECRET");
  EXPECT_EQ(c.DataPhone, std::string("217-555-0101\0\0", 14));
  EXPECT_EQ(c.HomePhone, "217-555-0199");
  EXPECT_EQ(c.ExpertMode, "Y");
  EXPECT_EQ(c.DefaultProtocol, "Z");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.TimesOn, 321);
  EXPECT_EQ(c.PageLength, 23);
  EXPECT_EQ(c.Uploads, 7);
  EXPECT_EQ(c.Downloads, -9);
  EXPECT_EQ(c.DailyBytesDownloaded, 123456);
  EXPECT_EQ(c.UserComment, "Likes ANSI");
  EXPECT_EQ(c.MinutesUsedToday, 33);
  EXPECT_EQ(c.LastConference, 4);
  EXPECT_EQ(c.TotalBytesDownloaded, 7654321);
  EXPECT_EQ(c.TotalBytesUploaded, 1234567);
  EXPECT_EQ(c.DeleteFlag, 0);
  EXPECT_EQ(c.MessagesRead, 12);
  EXPECT_EQ(c.MessagesLeft, 5);
}

TEST_F(UsersSysTest, ExpertModeIsYesOnlyForByteOne) {
  for (auto [byte, expected] : {std::pair{'\x01', "Y"}, {'\0', "N"}, {'Y', "N"}, {'N', "N"}}) {
    SCOPED_TRACE(int(byte));
    std::string record = SampleUsersSys();
    SetText(record, 140, std::string(1, byte));
    node.Write("USERS.SYS", record);
    ASSERT_TRUE(Read().returned());
    EXPECT_EQ(c.ExpertMode, expected);
  }
}

TEST_F(UsersSysTest, MessageCountsTakeTheLowWord) {
  std::string record = SampleUsersSys();
  SetLe(record, 250, 70000, 4);
  SetLe(record, 254, -3, 4);
  node.Write("USERS.SYS", record);
  ASSERT_TRUE(Read().returned());
  EXPECT_EQ(c.MessagesRead, 70000 - 65536);
  EXPECT_EQ(c.MessagesLeft, -3);
}

TEST_F(UsersSysTest, ShortPcboardSysIsRefusedByName) {
  node.Write("PCBOARD.SYS", SamplePcboardSys().substr(0, 100));
  Outcome outcome = Read();
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_NE(outcome.console.find('\a'), std::string::npos);
  EXPECT_NE(outcome.console.find("Error reading PCBOARD.SYS\r\n"), std::string::npos);
}

TEST_F(UsersSysTest, BlankSpeedInPcboardSysEndsSilently) {
  std::string record = SamplePcboardSys();
  SetText(record, 18, std::string(5, '\0'));
  node.Write("PCBOARD.SYS", record);
  Outcome outcome = Read();
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.console, "");
}

TEST_F(UsersSysTest, MissingOrShortFilesGoToTheErrorReport) {
  const struct {
    const char* name;
    std::function<void()> damage;
    int16_t number;
  } cases[] = {
      {"UsersSysShort", [&] { node.Write("USERS.SYS", SampleUsersSys().substr(0, 257)); }, 62},
      {"UsersSysMissing", [&] { std::remove(node.Path("USERS.SYS").c_str()); }, 53},
      {"PcboardSysMissing", [&] { std::remove(node.Path("PCBOARD.SYS").c_str()); }, 53},
      {"PcboardDatShort", [&] { node.Write("PCBOARD.DAT", PcboardDat(node.Path("USERS"), 28)); },
       62},
      {"UserRecordPastTheEnd", [&] { node.Write("USERS", PatternBytes(800, 4)); }, 62},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    node = PcboardNode();
    node.Write("USERS.SYS", SampleUsersSys());
    test.damage();
    Outcome outcome = Read();
    ASSERT_TRUE(outcome.faulted());
    EXPECT_EQ(outcome.faultNumber, test.number) << outcome.faultDetail;
  }
}

TEST_F(UsersSysTest, CompanionsComeFromTheSameFolderWithoutRegardToCase) {
  std::rename(node.Path("PCBOARD.SYS").c_str(), node.Path("pcboard.sys").c_str());
  std::rename(node.Path("PCBOARD.DAT").c_str(), node.Path("Pcboard.Dat").c_str());
  std::rename(node.Path("USERS.SYS").c_str(), node.Path("users.sys").c_str());
  RoundTrip();
  EXPECT_EQ(node.Read("pcboard.sys"), SamplePcboardSys());
  EXPECT_EQ(node.Read("users.sys"), MarkedUpdated(SampleUsersSys()));
}

TEST_F(UsersSysTest, RoundTripChangesOnlyTheMarkAndTheTimeOfCall) {
  const std::string tail = PatternBytes(40, 8);
  node.Write("USERS.SYS", SampleUsersSys() + tail);
  node.Write("PCBOARD.SYS", SamplePcboardSys() + std::string(16, '\0'));
  RoundTrip();
  EXPECT_EQ(node.Read("USERS.SYS"), MarkedUpdated(SampleUsersSys()) + tail);
  EXPECT_EQ(node.Read("PCBOARD.SYS"), SamplePcboardSys() + std::string(16, '\0'));
}

// The message counts are 32-bit in the file and 16-bit in the door: read,
// then written straight back, they and every other number stay as they were,
// at the ends of their fields too.
struct UsersNumberCase {
  size_t offset;
  int64_t value;
  size_t width;
};

TEST_F(UsersSysTest, RoundTripKeepsEveryNumberAsItWas) {
  const UsersNumberCase cases[] = {
      {.offset = 250, .value = 40000, .width = 4},
      {.offset = 250, .value = 70000, .width = 4},
      {.offset = 250, .value = -70000, .width = 4},
      {.offset = 254, .value = 40000, .width = 4},
      {.offset = 254, .value = 2147483647, .width = 4},
      {.offset = 145, .value = 65535, .width = 2},
      {.offset = 147, .value = 32768, .width = 2},
      {.offset = 149, .value = 255, .width = 1},
      {.offset = 150, .value = 32768, .width = 2},
      {.offset = 152, .value = 65535, .width = 2},
      {.offset = 154, .value = -1, .width = 4},
      {.offset = 220, .value = -32768, .width = 2},
      {.offset = 226, .value = 65535, .width = 2},
      {.offset = 228, .value = 2147483648, .width = 4},
      {.offset = 232, .value = -2147483648, .width = 4},
      {.offset = 236, .value = 255, .width = 1},
  };
  for (const UsersNumberCase& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << tc.offset << ": " << tc.value);
    std::string record = SampleUsersSys();
    SetLe(record, tc.offset, tc.value, tc.width);
    node.Write("USERS.SYS", record);
    RoundTrip();
    EXPECT_EQ(node.Read("USERS.SYS"), MarkedUpdated(record));
    EXPECT_EQ(node.Read("PCBOARD.SYS"), SamplePcboardSys());
  }
}

TEST_F(UsersSysTest, WriterPutsBackTheDoorsChanges) {
  ASSERT_TRUE(Read().returned());
  CallerRecord& w = fake.caller;
  w.SecurityLevel = 40000;  // raised past a word by the operator's keys
  w.TimeAdjust = -5;
  w.MinutesUsed = 20;
  w.MinutesLeft = 25;
  w.LocalDisplay = false;
  w.LanguageExt = "FR";  // kind 2 leaves the language as read
  w.DefaultProtocol = "";
  w.PageLength = 300;
  fake.clock.SetTimeOfDay(9, 3, 0);
  ASSERT_TRUE(Write().returned());

  std::string users = SampleUsersSys();
  SetLe(users, 39, 1, 1);
  SetText(users, 134, "09:03 ");
  SetText(users, 141, " ");
  SetLe(users, 145, 40000, 2);
  SetLe(users, 149, 300 % 256, 1);
  SetLe(users, 220, 33 - 5, 2);
  EXPECT_EQ(node.Read("USERS.SYS"), users);

  std::string pcboard = SamplePcboardSys();
  SetText(pcboard, 0, " 0");
  SetLe(pcboard, 54, 20, 2);
  SetLe(pcboard, 109, 25, 2);
  EXPECT_EQ(node.Read("PCBOARD.SYS"), pcboard);
}

}  // namespace
}  // namespace tarvo::testing
