// PCBOARD.SYS (kind 1): the record and user-file fields, the refusals and
// faults, and the writer that changes only its own fields.
#include <gtest/gtest.h>

#include <fstream>

#include "dropfile/formats.h"
#include "pcboard_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

class PcboardSysTest : public ::testing::Test {
 protected:
  Outcome Read(const PcboardNode& node) {
    SetDropFile(fake, node.Path("PCBOARD.SYS"));
    return RunCaught(fake, [&] { ReadPcboardSys(fake.session); });
  }
  Outcome Write() {
    return RunCaught(fake, [&] { WritePcboardSys(fake.session); });
  }
  // Reads the node's PCBOARD.SYS and writes it straight back.
  std::string RoundTrip(const PcboardNode& node) {
    EXPECT_TRUE(Read(node).returned());
    fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
    EXPECT_TRUE(Write().returned());
    return node.Read("PCBOARD.SYS");
  }

  ScopedEnv noPcbdat{"PCBDAT", nullptr};
  FakeSession fake;
  const CallerRecord& c = fake.caller;
};

TEST_F(PcboardSysTest, ReadsTheRecordAndTheCallersUserRecord) {
  PcboardNode node;
  ASSERT_TRUE(Read(node).returned());
  EXPECT_EQ(c.DropFileKind, kPcboardSys);
  EXPECT_TRUE(c.LocalDisplay);
  EXPECT_FALSE(c.PrinterOn);
  EXPECT_TRUE(c.PageBell);
  EXPECT_FALSE(c.CallerAlarm);
  EXPECT_EQ(c.SysopNextFlag, "N");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.GraphicsText, "Y");
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.NodeChatStatus, "U");
  EXPECT_EQ(c.DteSpeed, "38400");
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.UserRecordNumber, 3);
  EXPECT_EQ(c.FirstName, "JOHN");
  EXPECT_EQ(c.Password, "SECRET");
  EXPECT_EQ(c.LogonMinute, 605);
  EXPECT_EQ(c.MinutesUsed, 12);
  EXPECT_EQ(c.LogonTime, "10:05");
  EXPECT_EQ(c.DailyTimeLimit, 90);
  EXPECT_EQ(c.BytesAllowed, 2048 * 1024);
  EXPECT_EQ(c.ConferenceArea, "\x05");
  EXPECT_EQ(c.LanguageExt, "ENG ");
  EXPECT_EQ(c.UserName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.PcboardSysBytes, node.Read("PCBOARD.SYS"));

  EXPECT_EQ(c.UsersFilePath, node.Path("USERS"));
  EXPECT_EQ(c.City, "SPRINGFIELD, IL");
  EXPECT_EQ(c.DataPhone, "217-555-0101");
  EXPECT_EQ(c.HomePhone, "217-555-0199");
  EXPECT_EQ(c.LastCallDate, "12-31-93");
  EXPECT_EQ(c.ExpertMode, "Y");
  EXPECT_EQ(c.DefaultProtocol, "Z");
  EXPECT_EQ(c.LastScanDate, "950702");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.TimesOn, 321);
  EXPECT_EQ(c.PageLength, 23);
  EXPECT_EQ(c.Uploads, 7);
  EXPECT_EQ(c.Downloads, 40000 - 65536);
  EXPECT_EQ(c.UserComment, "Likes the ANSI art            ");
  EXPECT_EQ(c.MinutesUsedToday, 33);
  EXPECT_EQ(c.ExpirationDate, "951231");
}

struct FieldCase {
  const char* name;
  size_t offset;
  std::string bytes;
  std::function<void(const CallerRecord&)> check;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class PcboardSysFieldTest : public PcboardSysTest,
                            public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PcboardSysFieldTest, ReadsTheField) {
  std::string record = SamplePcboardSys();
  SetText(record, GetParam().offset, GetParam().bytes);
  PcboardNode node(record);
  ASSERT_TRUE(Read(node).returned());
  GetParam().check(c);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PcboardSysFieldTest,
    ::testing::Values(
        FieldCase{"DisplayOn", 0, "-1", [](auto& c) { EXPECT_TRUE(c.LocalDisplay); }},
        FieldCase{"DisplayBlankZero", 0, " 0", [](auto& c) { EXPECT_FALSE(c.LocalDisplay); }},
        FieldCase{"DisplayZeroBlank", 0, "0 ", [](auto& c) { EXPECT_FALSE(c.LocalDisplay); }},
        FieldCase{"DisplayYes", 0, "Y ", [](auto& c) { EXPECT_FALSE(c.LocalDisplay); }},
        FieldCase{"SpeedLocal", 18, "Local", [](auto& c) { EXPECT_EQ(c.ConnectSpeed, "LOCAL"); }},
        FieldCase{"SpeedNulPadded", 18, std::string("2400\0", 5),
                  [](auto& c) { EXPECT_EQ(c.ConnectSpeed, "2400"); }},
        FieldCase{"NodeZero", 111, std::string(1, '\0'),
                  [](auto& c) { EXPECT_EQ(c.NodeNumber, 0); }},
        FieldCase{"NodeHigh", 111, "\xC8", [](auto& c) { EXPECT_EQ(c.NodeNumber, 200); }},
        FieldCase{"PortBinaryByte", 125, "\x01", [](auto& c) { EXPECT_EQ(c.ComPort, 1); }},
        FieldCase{"PortNotADigit", 125, "X", [](auto& c) { EXPECT_EQ(c.ComPort, 0); }},
        FieldCase{"GraphicsNo", 11, "N",
                  [](auto& c) {
                    EXPECT_EQ(c.GraphicsText, "N");
                    EXPECT_FALSE(c.ColorMode);
                  }},
        FieldCase{"GraphicsLowerCase", 11, "y",
                  [](auto& c) {
                    EXPECT_EQ(c.GraphicsText, "N");
                    EXPECT_FALSE(c.ColorMode);
                  }},
        FieldCase{"SysopFlagBlank", 8, " ", [](auto& c) { EXPECT_EQ(c.SysopNextFlag, ""); }},
        FieldCase{"NamesNulPadded", 84, std::string("ANN") + std::string(22, '\0'),
                  [](auto& c) { EXPECT_EQ(c.UserName, "ANN"); }},
        FieldCase{"LogonTimeUntrimmed", 56, " 9:05",
                  [](auto& c) { EXPECT_EQ(c.LogonTime, " 9:05"); }},
        FieldCase{"NegativeMinutes", 109, "\xFF\xFF",
                  [](auto& c) { EXPECT_EQ(c.MinutesRemaining, -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcboardSysTest, BlankConnectSpeedEndsSilently) {
  std::string record = SamplePcboardSys();
  SetText(record, 18, "     ");
  PcboardNode node(record);
  Outcome outcome = Read(node);
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.console, "");
}

TEST_F(PcboardSysTest, FileShorterThanTheRecordIsRefused) {
  PcboardNode node(SamplePcboardSys().substr(0, 127));
  Outcome outcome = Read(node);
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.console.find('\a'), std::string::npos);
  EXPECT_NE(outcome.console.find("Error reading " + c.DropFilePath + "\r\n"), std::string::npos);
  EXPECT_EQ(node.Read("PCBOARD.SYS").size(), 127u);
}

struct FaultCase {
  const char* name;
  std::function<void(PcboardNode&)> damage;
  int16_t number;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PcboardSysFaultTest : public PcboardSysTest,
                            public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PcboardSysFaultTest, GoesToTheErrorReport) {
  PcboardNode node;
  GetParam().damage(node);
  Outcome outcome = Read(node);
  ASSERT_TRUE(outcome.faulted()) << outcome.console;
  EXPECT_EQ(outcome.faultNumber, GetParam().number) << outcome.faultDetail;
}

std::string WithRecordNumber(int16_t number) {
  std::string record = SamplePcboardSys();
  SetLe(record, 23, number, 2);
  return record;
}

INSTANTIATE_TEST_SUITE_P(
    MissingOrShortData, PcboardSysFaultTest,
    ::testing::Values(
        FaultCase{"PcboardSysMissing", [](auto& n) { std::remove(n.Path("PCBOARD.SYS").c_str()); },
                  53},
        FaultCase{"PcboardDatMissing", [](auto& n) { std::remove(n.Path("PCBOARD.DAT").c_str()); },
                  53},
        FaultCase{"PcboardDatShort",
                  [](auto& n) { n.Write("PCBOARD.DAT", PcboardDat(n.Path("USERS"), 118)); }, 62},
        FaultCase{"UserFileMissing", [](auto& n) { std::remove(n.Path("USERS").c_str()); }, 53},
        FaultCase{"RecordNumberZero", [](auto& n) { n.Write("PCBOARD.SYS", WithRecordNumber(0)); },
                  63},
        FaultCase{"RecordNumberNegative",
                  [](auto& n) { n.Write("PCBOARD.SYS", WithRecordNumber(-2)); }, 63},
        FaultCase{"RecordPastTheEnd", [](auto& n) { n.Write("PCBOARD.SYS", WithRecordNumber(5)); },
                  62},
        FaultCase{"RecordCutShort",
                  [](auto& n) { n.Write("USERS", n.Read("USERS").substr(0, 3 * 400 - 1)); }, 62}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcboardSysTest, PcbdatNamesTheConfigurationWhateverThePath) {
  PcboardNode node;
  PcboardNode other;
  other.Write("PCBOARD.DAT", PcboardDat(other.Path("USERS")));
  std::remove(node.Path("PCBOARD.DAT").c_str());
  const std::string datPath = other.Path("PCBOARD.DAT");
  ScopedEnv pcbdat("PCBDAT", datPath.c_str());
  ASSERT_TRUE(Read(node).returned());
  EXPECT_EQ(c.UsersFilePath, other.Path("USERS"));
}

TEST_F(PcboardSysTest, CompanionFilesAreFoundWithoutRegardToCase) {
  PcboardNode node;
  std::rename(node.Path("PCBOARD.DAT").c_str(), node.Path("pcboard.dat").c_str());
  std::rename(node.Path("PCBOARD.SYS").c_str(), node.Path("pcboard.sys").c_str());
  SetDropFile(fake, node.Path("PCBOARD.SYS"));
  ASSERT_TRUE(RunCaught(fake, [&] { ReadPcboardSys(fake.session); }).returned());
  EXPECT_EQ(c.City, "SPRINGFIELD, IL");
  EXPECT_TRUE(Write().returned());
  EXPECT_FALSE(std::ifstream(node.Path("PCBOARD.SYS")).good());
}

TEST_F(PcboardSysTest, RoundTripKeepsEveryByteAndTheFileLength) {
  for (size_t size : {128u, 144u, 148u}) {
    SCOPED_TRACE(size);
    const std::string original = SamplePcboardSys() + PatternBytes(size - 128, 9);
    PcboardNode node(original);
    EXPECT_EQ(RoundTrip(node), original);
  }
}

// What the door reads loosely (flags that are not "-1", a NUL for a blank, a
// lower-case graphics letter, a padded language) goes back as the BBS wrote it.
TEST_F(PcboardSysTest, RoundTripKeepsFieldsTheDoorReadsLoosely) {
  std::string original = SamplePcboardSys() + std::string(16, '\0');
  SetText(original, 0, "0 Y ");
  SetText(original, 8, std::string(1, '\0'));
  SetText(original, 11, "y");
  SetText(original, 80, " ENG");
  PcboardNode node(original);
  EXPECT_EQ(RoundTrip(node), original);
}

// Every number of the record at the ends of its field comes back as it was.
struct PcboardNumberCase {
  size_t offset;
  int64_t value;
  size_t width;
};

TEST_F(PcboardSysTest, RoundTripKeepsEveryNumberAtTheEndsOfItsField) {
  const PcboardNumberCase cases[] = {
      {.offset = 23, .value = -1, .width = 2},      {.offset = 52, .value = 32767, .width = 2},
      {.offset = 52, .value = -32768, .width = 2},  {.offset = 54, .value = -1, .width = 2},
      {.offset = 61, .value = -32768, .width = 2},  {.offset = 63, .value = -32768, .width = 2},
      {.offset = 109, .value = -32768, .width = 2}, {.offset = 109, .value = 32767, .width = 2},
      {.offset = 111, .value = 255, .width = 1},    {.offset = 125, .value = 255, .width = 1},
  };
  for (const PcboardNumberCase& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << tc.offset << ": " << tc.value);
    std::string record = SamplePcboardSys();
    SetLe(record, tc.offset, tc.value, tc.width);
    if (tc.offset == 23) SetLe(record, 23, 3, 2);  // the user record must exist
    PcboardNode node(record);
    EXPECT_EQ(RoundTrip(node), record);
  }
}

TEST_F(PcboardSysTest, WriterPutsBackTheDoorsChanges) {
  PcboardNode node;
  ASSERT_TRUE(Read(node).returned());
  CallerRecord& w = fake.caller;
  w.LocalDisplay = false;
  w.PrinterOn = true;
  w.PageBell = false;
  w.CallerAlarm = true;
  w.SysopNextFlag = "X";
  w.GraphicsText = "N";
  w.NodeChatStatus = "A";
  w.MinutesUsed = 31;
  w.MinutesLeft = 17;
  w.LanguageExt = "FR";
  w.UserName = "Changed Name";  // not a field the writer touches
  w.ConnectSpeed = "LOCAL";     // nor this
  ASSERT_TRUE(Write().returned());

  std::string expected = SamplePcboardSys();
  SetText(expected, 0, " 0-1 0-1");
  SetText(expected, 8, "X");
  SetText(expected, 11, "N");
  SetText(expected, 12, "A");
  SetLe(expected, 54, 31, 2);
  SetLe(expected, 109, 17, 2);
  SetText(expected, 80, "FR  ");
  EXPECT_EQ(node.Read("PCBOARD.SYS"), expected);
}

TEST_F(PcboardSysTest, KilobytesAllowedComeBackAsRead) {
  for (int16_t kb : {int16_t{0}, int16_t{1}, int16_t{32767}, int16_t{-1}, int16_t{-32768}}) {
    SCOPED_TRACE(kb);
    std::string record = SamplePcboardSys();
    SetLe(record, 63, kb, 2);
    PcboardNode node(record);
    EXPECT_EQ(RoundTrip(node), record);
  }
}

}  // namespace
}  // namespace tarvo::testing
