// USERS.SYS (kind 2): the 258-byte user record beside PCBOARD.SYS, read with
// its NUL padding, and both files written back at exit, on files held in
// memory.
#include "dropfile/users_sys.h"

#include <gtest/gtest.h>

#include "pcboard_fixture.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {
namespace {

// Holds the node's files in a map from path to bytes, which a test alters before Read or
// RoundTrip. MemoryNode fills the map first, then the constructor adds USERS.SYS. Problems show in
// two ways: as a refusal inside the returned DropFileReading, or as a thrown Fault.
class UsersSysTest : public ::testing::Test {
 protected:
  UsersSysTest() { files["/node/USERS.SYS"] = SampleUsersSys(); }
  DropFileReading Read() {
    CallerRecord started;
    started.DropFilePath = "/NODE/USERS.SYS";
    started.DropFileOpenPath = "/node/USERS.SYS";
    return ReadUsersSys(started, FilesIn(files));
  }
  // Reads both files and writes them straight back at 14:07.
  void RoundTrip() {
    CallerRecord read = RecordOf(Read());
    // The writer stores MinutesLeft and MinutesUsed in PCBOARD.SYS, and a kind 2 read leaves
    // MinutesUsed at 0. Both are set to what the sample already holds; otherwise PCBOARD.SYS would
    // not come back unchanged.
    read.MinutesLeft = read.MinutesRemaining;
    read.MinutesUsed = 12;
    Store(files, UsersSysWritten(read, {.hour = 14, .minute = 7, .second = 59}));
  }

  MemoryFiles files = MemoryNode();
};

TEST_F(UsersSysTest, ReadsPcboardSysTheUserFileAndTheRecord) {
  const CallerRecord c = RecordOf(Read());
  EXPECT_EQ(c.DropFileKind, kUsersSys);
  // From the PCBOARD.SYS beside it, without the fields kind 1 alone takes.
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.FirstName, "JOHN");
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.MinutesUsed, 0);
  EXPECT_EQ(c.LanguageExt, "");
  EXPECT_EQ(c.PcboardSysBytes, SamplePcboardSys());
  EXPECT_EQ(c.UsersFilePath, "/node/USERS");
  // From the user file: the three dates only.
  EXPECT_EQ(c.LastCallDate, "12-31-93");
  EXPECT_EQ(c.LastScanDate, "950702");
  EXPECT_EQ(c.ExpirationDate, "951231");
  // From USERS.SYS.
  EXPECT_EQ(c.UserName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.City, "SPRINGFIELD IL");
  EXPECT_EQ(c.Password, "SECRET");
  // The explicit length keeps the two NULs, which a plain literal would lose: this field is read
  // with its padding.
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
  // The flag at offset 140 is a binary 1, not a letter, so even the character Y reads as N.
  for (auto [byte, expected] : {std::pair{'\x01', "Y"}, {'\0', "N"}, {'Y', "N"}, {'N', "N"}}) {
    SCOPED_TRACE(int(byte));
    std::string record = SampleUsersSys();
    SetText(record, 140, std::string(1, byte));
    files["/node/USERS.SYS"] = record;
    EXPECT_EQ(RecordOf(Read()).ExpertMode, expected);
  }
}

TEST_F(UsersSysTest, MessageCountsTakeTheLowWord) {
  std::string record = SampleUsersSys();
  SetLe(record, 250, 70000, 4);
  SetLe(record, 254, -3, 4);
  files["/node/USERS.SYS"] = record;
  const CallerRecord c = RecordOf(Read());
  // The record has 16 bits for a 32-bit count: 70000 - 65536 = 4464 remains. The low word of -3 is
  // still -3 as a signed number, so small negative counts survive.
  EXPECT_EQ(c.MessagesRead, 70000 - 65536);
  EXPECT_EQ(c.MessagesLeft, -3);
}

TEST_F(UsersSysTest, ShortPcboardSysIsRefusedByName) {
  // A PCBOARD.SYS that is too short is refused with a text for the caller, whereas a missing one
  // throws a Fault, as the table of damaged files below shows.
  files["/node/PCBOARD.SYS"] = SamplePcboardSys().substr(0, 100);
  const DropFileRefusal refusal = RefusalOf(Read());
  EXPECT_EQ(refusal.shown, RefusalShown::kText);
  EXPECT_EQ(refusal.text, "Error reading PCBOARD.SYS");
}

TEST_F(UsersSysTest, BlankSpeedInPcboardSysEndsSilently) {
  std::string record = SamplePcboardSys();
  // The speed is the five bytes at offset 18. With NULs there the reading is still refused, but no
  // message is shown.
  SetText(record, 18, std::string(5, '\0'));
  files["/node/PCBOARD.SYS"] = record;
  EXPECT_EQ(RefusalOf(Read()).shown, RefusalShown::kNothing);
}

TEST_F(UsersSysTest, MissingOrShortFilesGoToTheErrorReport) {
  // The number tells what went wrong, 53 for a missing file and 62 for one that ends too early.
  // The location tells which file: 202 PCBOARD.SYS, 204 PCBOARD.DAT, 205 the user file, 206
  // USERS.SYS. A length of 257 is one byte short of the record.
  const struct {
    const char* name;
    std::function<void(MemoryFiles&)> damage;
    int16_t number;
    int16_t location;
  } cases[] = {
      {"UsersSysShort", [](auto& f) { f["/node/USERS.SYS"].resize(257); }, 62, 206},
      {"UsersSysMissing", [](auto& f) { f.erase("/node/USERS.SYS"); }, 53, 206},
      {"PcboardSysMissing", [](auto& f) { f.erase("/node/PCBOARD.SYS"); }, 53, 202},
      {"PcboardDatShort", [](auto& f) { f["/node/PCBOARD.DAT"] = PcboardDat("/node/USERS", 28); },
       62, 204},
      {"UserRecordPastTheEnd", [](auto& f) { f["/node/USERS"] = PatternBytes(800, 4); }, 62, 205},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Starts from whole files again, or the damage of earlier cases would add up. Assigning the
    // map also discards the USERS.SYS from the constructor, so it is put back.
    files = MemoryNode();
    files["/node/USERS.SYS"] = SampleUsersSys();
    test.damage(files);
    const std::optional<Fault> fault = FaultFrom([&] { (void)Read(); });
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->number(), test.number) << fault->detail();
    EXPECT_EQ(fault->location(), test.location) << fault->detail();
  }
}

TEST_F(UsersSysTest, WriterFaultsWhenARecordWasNotRead) {
  CallerRecord pcboardOnly = RecordOf(Read());
  pcboardOnly.UsersSysBytes.clear();
  CallerRecord neither = pcboardOnly;
  neither.PcboardSysBytes.clear();
  // With both records unread the location is 251, so PCBOARD.SYS is checked before USERS.SYS.
  for (const auto& [record, location] : {std::pair{pcboardOnly, 252}, {neither, 251}}) {
    SCOPED_TRACE(location);
    // An ordinary reference for the lambda to capture; C++17 does not allow capturing a structured
    // binding.
    const CallerRecord& unread = record;
    const std::optional<Fault> fault = FaultFrom([&] { (void)UsersSysWritten(unread, {}); });
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->number(), kIllegalFunctionCall);
    EXPECT_EQ(fault->location(), location);
  }
}

TEST_F(UsersSysTest, RoundTripChangesOnlyTheMarkAndTheTimeOfCall) {
  // Bytes after the 258-byte record, and after the one in PCBOARD.SYS, have to survive the
  // rewrite.
  const std::string tail = PatternBytes(40, 8);
  files["/node/USERS.SYS"] = SampleUsersSys() + tail;
  files["/node/PCBOARD.SYS"] = SamplePcboardSys() + std::string(16, '\0');
  RoundTrip();
  EXPECT_EQ(files.at("/node/USERS.SYS"), MarkedUpdated(SampleUsersSys()) + tail);
  EXPECT_EQ(files.at("/node/PCBOARD.SYS"), SamplePcboardSys() + std::string(16, '\0'));
}

// The message counts are 32-bit in the file and 16-bit in the door: read,
// then written straight back, they and every other number stay as they were,
// at the ends of their fields too.
struct UsersNumberCase {
  size_t offset;
  // Wide enough for the ends of both signed and unsigned fields, such as -2147483648 and
  // 2147483648.
  int64_t value;
  size_t width;
};

TEST_F(UsersSysTest, RoundTripKeepsEveryNumberAsItWas) {
  // A count of 40000 is held as 40000 - 65536 = -25536 in the door. Writing that out as 32 bits
  // would spoil the file, so an unchanged count must keep the bytes it was read from.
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
    files["/node/USERS.SYS"] = record;
    RoundTrip();
    EXPECT_EQ(files.at("/node/USERS.SYS"), MarkedUpdated(record));
    EXPECT_EQ(files.at("/node/PCBOARD.SYS"), SamplePcboardSys());
  }
}

TEST_F(UsersSysTest, WriterPutsBackTheDoorsChanges) {
  CallerRecord w = RecordOf(Read());
  // 40000 does not fit a signed 16-bit number, but its low two bytes go into the file as they are,
  // at offset 145.
  w.SecurityLevel = 40000;  // raised past a word by the operator's keys
  w.TimeAdjust = -5;
  w.MinutesUsed = 20;
  w.MinutesLeft = 25;
  w.LocalDisplay = false;
  w.LanguageExt = "FR";  // kind 2 leaves the language as read
  w.DefaultProtocol = "";
  w.PageLength = 300;
  const std::vector<PcboardFileOut> written = UsersSysWritten(w, {.hour = 9, .minute = 3});

  std::string users = SampleUsersSys();
  SetLe(users, 39, 1, 1);
  SetText(users, 134, "09:03 ");
  SetText(users, 141, " ");
  SetLe(users, 145, 40000, 2);
  // The page length has one byte in the file, so 300 is stored as 300 - 256 = 44.
  SetLe(users, 149, 300 % 256, 1);
  // Today's minutes were read as 33, and the adjustment of -5 makes them 28.
  SetLe(users, 220, 33 - 5, 2);
  // Stops the test here if a file is absent, since the indexes below would run past the end.
  // PCBOARD.SYS comes first, then USERS.SYS.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].path, "/node/USERS.SYS");
  EXPECT_EQ(written[1].location, 252);
  EXPECT_EQ(written[1].bytes, users);

  std::string pcboard = SamplePcboardSys();
  // LocalDisplay set to false appears as " 0" at the start. Offset 54 takes the minutes used and
  // 109 the minutes left.
  SetText(pcboard, 0, " 0");
  SetLe(pcboard, 54, 20, 2);
  SetLe(pcboard, 109, 25, 2);
  EXPECT_EQ(written[0].path, "/node/PCBOARD.SYS");
  EXPECT_EQ(written[0].location, 251);
  EXPECT_EQ(written[0].bytes, pcboard);
}

}  // namespace
}  // namespace tarvo::testing
