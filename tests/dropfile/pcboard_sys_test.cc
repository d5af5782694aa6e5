// PCBOARD.SYS (kind 1): the record and user-file fields, the refusals and
// faults, and the writer that changes only its own fields, on files held in
// memory.
#include "dropfile/pcboard_sys.h"

#include <gtest/gtest.h>

#include "pcboard_fixture.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {
namespace {

// Tests reading and writing of PCBOARD.SYS against a map of paths to file contents, so no disk is
// touched. A test first alters files or pcbdat, then calls Read, which passes both to
// ReadPcboardSys; RecordOf or RefusalOf takes the answer apart, and ReadFault catches a fault
// instead. RoundTrip stores what PcboardSysWritten returns in the same map and hands back the
// node's file for comparison. The two parametrized fixtures derive from this one and run a table
// of single-field changes and a table of damaged files.
class PcboardSysTest : public ::testing::Test {
 protected:
  DropFileReading Read() {
    CallerRecord started;
    // The two paths differ in case on purpose: this one appears in the refusal text, while the
    // other is the key under which the file is found in the map.
    started.DropFilePath = "/NODE/PCBOARD.SYS";
    started.DropFileOpenPath = "/node/PCBOARD.SYS";
    return ReadPcboardSys(started, FilesIn(files, pcbdat));
  }
  // A refusal is an ordinary return value and is dropped here; only a thrown fault is reported.
  std::optional<Fault> ReadFault() {
    return FaultFrom([&] { (void)Read(); });
  }
  // Reads the node's PCBOARD.SYS and writes it straight back.
  std::string RoundTrip() {
    CallerRecord read = RecordOf(Read());
    // The writer puts MinutesLeft, not MinutesRemaining, at offset 109. Without this copy the
    // minutes would not come back as they were read.
    read.MinutesLeft = read.MinutesRemaining;
    Store(files, PcboardSysWritten(read));
    return files.at("/node/PCBOARD.SYS");
  }

  MemoryFiles files = MemoryNode();
  std::string pcbdat;
};

TEST_F(PcboardSysTest, ReadsTheRecordAndTheCallersUserRecord) {
  const CallerRecord c = RecordOf(Read());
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
  // 10:05 is 10 * 60 + 5 = 605 minutes after midnight.
  EXPECT_EQ(c.LogonMinute, 605);
  EXPECT_EQ(c.MinutesUsed, 12);
  EXPECT_EQ(c.LogonTime, "10:05");
  EXPECT_EQ(c.DailyTimeLimit, 90);
  // The file states kilobytes and the record holds bytes, so 2048 becomes 2,097,152.
  EXPECT_EQ(c.BytesAllowed, 2048 * 1024);
  EXPECT_EQ(c.ConferenceArea, "\x05");
  EXPECT_EQ(c.LanguageExt, "ENG ");
  EXPECT_EQ(c.UserName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.ComPort, 2);
  // The whole record is kept because the writer needs it: without these bytes it faults, and with
  // them the fields it leaves alone come back unchanged.
  EXPECT_EQ(c.PcboardSysBytes, SamplePcboardSys());

  EXPECT_EQ(c.UsersFilePath, "/node/USERS");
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
  // The two-byte count is read as signed, so a stored 40000 comes out as -25536.
  EXPECT_EQ(c.Downloads, 40000 - 65536);
  EXPECT_EQ(c.UserComment, "Likes the ANSI art            ");
  EXPECT_EQ(c.MinutesUsedToday, 33);
  EXPECT_EQ(c.ExpirationDate, "951231");
}

// The bytes are laid over a valid sample record at the offset, counted from 0, so a case isolates
// one field. The check runs on the record read.
struct FieldCase {
  const char* name;
  size_t offset;
  std::string bytes;
  std::function<void(const CallerRecord&)> check;
};
// GoogleTest finds this by the type of its argument and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class PcboardSysFieldTest : public PcboardSysTest,
                            public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PcboardSysFieldTest, ReadsTheField) {
  std::string record = SamplePcboardSys();
  SetText(record, GetParam().offset, GetParam().bytes);
  files = MemoryNode(record);
  GetParam().check(RecordOf(Read()));
}

// A flag is on only as "-1"; other texts, even "Y ", are off. The node byte is unsigned, so C8
// gives 200, while the minutes are signed, so FF FF gives -1. Texts holding a NUL are built with
// an explicit length or count, since a plain literal would end at the NUL. The name case fills 3 +
// 22 = 25 bytes, exactly up to the minutes at offset 109.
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
  // Five blanks cover the whole speed field, offsets 18 to 22; the user record number starts at 23
  // and must stay valid.
  SetText(record, 18, "     ");
  files = MemoryNode(record);
  EXPECT_EQ(RefusalOf(Read()).shown, RefusalShown::kNothing);
}

TEST_F(PcboardSysTest, FileShorterThanTheRecordIsRefused) {
  // One byte short of the 128-byte record. This is a refusal with a text, whereas a missing file
  // is a fault.
  files = MemoryNode(SamplePcboardSys().substr(0, 127));
  const DropFileRefusal refusal = RefusalOf(Read());
  EXPECT_EQ(refusal.shown, RefusalShown::kText);
  EXPECT_EQ(refusal.text, "Error reading /NODE/PCBOARD.SYS");
  EXPECT_EQ(refusal.waitSeconds, 0);
}

// The location tells which file the reader was at: in the table below, 102 goes with PCBOARD.SYS,
// 106 with PCBOARD.DAT and 107 with the user file. The damage runs on the fixture's map before the
// read.
struct FaultCase {
  const char* name;
  std::function<void(MemoryFiles&)> damage;
  int16_t number;
  int16_t location;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PcboardSysFaultTest : public PcboardSysTest,
                            public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PcboardSysFaultTest, GoesToTheErrorReport) {
  GetParam().damage(files);
  const std::optional<Fault> fault = ReadFault();
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->number(), GetParam().number) << fault->detail();
  EXPECT_EQ(fault->location(), GetParam().location) << fault->detail();
}

// Offset 23 holds the caller's record number in the user file, two bytes with the low one first.
std::string WithRecordNumber(int16_t number) {
  std::string record = SamplePcboardSys();
  SetLe(record, 23, number, 2);
  return record;
}

// Number 53 goes with a missing file, 62 with data that ends too early and 63 with a record number
// below 1. User records are 400 bytes and count from 1, so record 3 takes bytes 800 to 1199;
// cutting the file to 3 * 400 - 1 = 1199 bytes removes just its last byte.
INSTANTIATE_TEST_SUITE_P(
    MissingOrShortData, PcboardSysFaultTest,
    ::testing::Values(
        FaultCase{"PcboardSysMissing", [](auto& f) { f.erase("/node/PCBOARD.SYS"); }, 53, 102},
        FaultCase{"PcboardDatMissing", [](auto& f) { f.erase("/node/PCBOARD.DAT"); }, 53, 106},
        FaultCase{"PcboardDatShort",
                  [](auto& f) { f["/node/PCBOARD.DAT"] = PcboardDat("/node/USERS", 118); }, 62,
                  106},
        FaultCase{"UserFileMissing", [](auto& f) { f.erase("/node/USERS"); }, 53, 107},
        FaultCase{"RecordNumberZero", [](auto& f) { f["/node/PCBOARD.SYS"] = WithRecordNumber(0); },
                  63, 107},
        FaultCase{"RecordNumberNegative",
                  [](auto& f) { f["/node/PCBOARD.SYS"] = WithRecordNumber(-2); }, 63, 107},
        FaultCase{"RecordPastTheEnd", [](auto& f) { f["/node/PCBOARD.SYS"] = WithRecordNumber(5); },
                  62, 107},
        FaultCase{"RecordCutShort", [](auto& f) { f["/node/USERS"].resize(3 * 400 - 1); }, 62,
                  107}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcboardSysTest, PcbdatNamesTheConfigurationWhateverThePath) {
  // The node keeps its own USERS file, so the expected path can only come from the PCBOARD.DAT
  // that pcbdat names.
  files.erase("/node/PCBOARD.DAT");
  files["/other/PCBOARD.DAT"] = PcboardDat("/other/USERS");
  files["/other/USERS"] = files.at("/node/USERS");
  pcbdat = "/other/PCBOARD.DAT";
  EXPECT_EQ(RecordOf(Read()).UsersFilePath, "/other/USERS");
}

TEST_F(PcboardSysTest, WriterFaultsWhenNoRecordWasRead) {
  CallerRecord never;
  // The path alone is not enough to write: this record has no PcboardSysBytes to change. The fault
  // carries 153, the same location a successful write reports for its file.
  never.DropFileOpenPath = "/node/PCBOARD.SYS";
  const std::optional<Fault> fault = FaultFrom([&] { (void)PcboardSysWritten(never); });
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->number(), kIllegalFunctionCall);
  EXPECT_EQ(fault->location(), 153);
}

TEST_F(PcboardSysTest, RoundTripKeepsEveryByteAndTheFileLength) {
  // The sizes add 0, 16 and 20 bytes after the 128-byte record. The writer must carry that tail
  // along, neither cutting nor padding it.
  for (size_t size : {128u, 144u, 148u}) {
    SCOPED_TRACE(size);
    const std::string original = SamplePcboardSys() + PatternBytes(size - 128, 9);
    files = MemoryNode(original);
    EXPECT_EQ(RoundTrip(), original);
  }
}

// What the door reads loosely (flags that are not "-1", a NUL for a blank, a
// lower-case graphics letter, a padded language) goes back as the BBS wrote it.
TEST_F(PcboardSysTest, RoundTripKeepsFieldsTheDoorReadsLoosely) {
  std::string original = SamplePcboardSys() + std::string(16, '\0');
  // The first two flags become "0 " and "Y ". Both read as off, and a flag the writer sets to off
  // is " 0", so an unchanged flag must keep its old bytes.
  SetText(original, 0, "0 Y ");
  SetText(original, 8, std::string(1, '\0'));
  SetText(original, 11, "y");
  SetText(original, 80, " ENG");
  files = MemoryNode(original);
  EXPECT_EQ(RoundTrip(), original);
}

// Every number of the record at the ends of its field comes back as it was.
struct PcboardNumberCase {
  size_t offset;
  int64_t value;
  size_t width;
};

TEST_F(PcboardSysTest, RoundTripKeepsEveryNumberAtTheEndsOfItsField) {
  // Two-byte fields are signed and run from -32768 to 32767, with -1 setting all their bits; the
  // one-byte node and port fields go up to 255.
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
    files = MemoryNode(record);
    EXPECT_EQ(RoundTrip(), record);
  }
}

TEST_F(PcboardSysTest, WriterPutsBackTheDoorsChanges) {
  CallerRecord w = RecordOf(Read());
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
  // The writer returns paths and bytes and stores nothing itself, so the result can be checked
  // without Store.
  const std::vector<PcboardFileOut> written = PcboardSysWritten(w);

  std::string expected = SamplePcboardSys();
  // Four flags of two characters each: display off " 0", printer on "-1", page bell off " 0" and
  // caller alarm on "-1".
  SetText(expected, 0, " 0-1 0-1");
  SetText(expected, 8, "X");
  SetText(expected, 11, "N");
  SetText(expected, 12, "A");
  SetLe(expected, 54, 31, 2);
  SetLe(expected, 109, 17, 2);
  // The language field is four bytes wide, so "FR" is padded with two blanks that overwrite what
  // was left of the old text.
  SetText(expected, 80, "FR  ");
  // An ASSERT, because indexing written[0] below is valid only when there is an entry.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].path, "/node/PCBOARD.SYS");
  EXPECT_EQ(written[0].location, 153);
  EXPECT_EQ(written[0].bytes, expected);
}

TEST_F(PcboardSysTest, KilobytesAllowedComeBackAsRead) {
  // Reading multiplies by 1024, so 32767 becomes 33,553,408 bytes in the record and must still go
  // back as 32767; negative counts must survive in the same way. The type is spelled out on each
  // value because the list needs a single element type that matches kb.
  for (int16_t kb : {int16_t{0}, int16_t{1}, int16_t{32767}, int16_t{-1}, int16_t{-32768}}) {
    SCOPED_TRACE(kb);
    std::string record = SamplePcboardSys();
    SetLe(record, 63, kb, 2);
    files = MemoryNode(record);
    EXPECT_EQ(RoundTrip(), record);
  }
}

}  // namespace
}  // namespace tarvo::testing
