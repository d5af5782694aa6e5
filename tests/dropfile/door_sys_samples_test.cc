// The DOOR.SYS files that real BBS software wrote, read in place.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "line_file_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::Outcome;
using testing::RunGetSys;
using testing::SharedPath;

// Reads DOOR.SYS files from the shared folder through GetSys, so that choosing the reader, parsing
// and finishing the record are tested as one. Each readable file has a row of this type, filled by
// position, and one parameterised test compares the row with the caller record. Files with fewer
// than 52 lines must fault instead, and the last tests look at values the table leaves out: a
// clamped number, text kept as written, and trimming.
struct Expected {
  const char* file;
  const char* userName;
  int16_t comPort;
  bool local;
  // 32 bits wide, as one file gives 65535, past what a signed 16-bit number holds.
  int32_t security;
  int16_t minutes;
  int16_t node;
  const char* lastCallDate;
  // Not held to the 1440 minutes of a day: a hand-made file with hour 90 and minute 90 gives 90 *
  // 60 + 90 = 5490.
  int16_t logonMinute;
  bool color;
};

// What a sysop would expect of each: the BBS's caller, line and time.
const Expected kReadable[] = {
    {"cycon-odyssey__DOOR.SYS", "CORPORAL CLEGG", 0, true, 255, 32756, 2, "11-23-94", 16 * 60 + 59,
     true},
    {"demoscene-mystic__DOOR.SYS", "Dexter Cellfish", 1, false, 255, 999, 1, "04-12-26", 0, true},
    {"space-ace__DOOR.SYS", "BEAN ZILLA", 0, true, 99, 452, 1, "01-01-71", 0, true},
    {"mg-advent__door.sys", "Robbie Whiting", 0, true, 10, 33, 1, "01-01-71", 0, true},
    {"openolms-ra__DOOR.SYS", "Pete Rocca", 0, true, 65535, 599, 1, "03-30-95", 14 * 60 + 45, true},
    {"ollama-door-gapspec__DOOR.SYS", "Rick Greer", 1, false, 110, 126, 1, "03-14-88", 14 * 60 + 32,
     true},
    {"envy-host__door.sys", "Caller1 Tester", 1, false, 10, 120, 1, "01-01-71", 0, true},
    // Hand-made files that do not follow the format: read without a fault,
    // each line where the format puts it.
    {"esterian-conquest__DOOR.SYS", "Y", 1, false, 1200, 1, 0, "10--00", 90 * 60 + 90, false},
    {"usurper-reborn-docs__door.sys", "Test User", 0, true, 100, 60, 1, "01-16-26", 0, true},
};

class DoorSysSample : public ::testing::TestWithParam<Expected> {};

TEST_P(DoorSysSample, ReadsWithTheExpectedValues) {
  const Expected& want = GetParam();
  FakeSession fake;
  Outcome outcome = RunGetSys(fake, SharedPath(std::string("dropfiles/DOOR.SYS/") + want.file));
  // The console text is printed as well, because a refused file leaves its message there and not
  // in the fault.
  ASSERT_TRUE(outcome.returned()) << outcome.faultDetail << outcome.console;
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kDoorSys);
  EXPECT_EQ(c.UserName, want.userName);
  EXPECT_EQ(c.ComPort, want.comPort);
  EXPECT_EQ(c.LocalMode, want.local);
  EXPECT_EQ(c.SecurityLevel, want.security);
  EXPECT_EQ(c.MinutesRemaining, want.minutes);
  EXPECT_EQ(c.NodeNumber, want.node);
  EXPECT_EQ(c.LastCallDate, want.lastCallDate);
  EXPECT_EQ(c.LogonMinute, want.logonMinute);
  EXPECT_EQ(c.ColorMode, want.color);
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, DoorSysSample, ::testing::ValuesIn(kReadable),
                         [](const auto& info) {
                           return testing::WholeFileTestName(info.param.file);
                         });

// Older and partial layouts: fewer than 52 lines is the error report's 62.
TEST(DoorSysSamples, FilesOfFewerThan52LinesAreInputPastEnd) {
  // ASSERT leaves the whole test, so the first file that is read without a fault hides the result
  // of the files after it.
  for (const char* file :
       {"edandd__DOOR.SYS", "usurper-reborn-testbbs__door.sys", "gamesrv-axe118f__door.sys",
        "ollama-door-fixture-short__door.sys", "ollama-door-fixture-grspace__door.sys",
        "ollama-door-fixture-ng__door.sys"}) {
    FakeSession fake;
    Outcome outcome = RunGetSys(fake, SharedPath(std::string("dropfiles/DOOR.SYS/") + file));
    ASSERT_TRUE(outcome.faulted()) << file;
    EXPECT_EQ(outcome.faultNumber, kInputPastEnd) << file;
  }
}

TEST(DoorSysSamples, TheMysticFileKeepsLine46ClampedAndTheDayNumberBirthDate) {
  FakeSession fake;
  ASSERT_TRUE(
      RunGetSys(fake, SharedPath("dropfiles/DOOR.SYS/demoscene-mystic__DOOR.SYS")).returned());
  EXPECT_EQ(fake.caller.MaxDailyFiles, 32767);  // the file says 32768
  // The birth date is kept as text, so a value in no date form comes through unaltered.
  EXPECT_EQ(fake.caller.BirthDate, "2460683");
  EXPECT_EQ(fake.caller.AliasName, "dexter");
  EXPECT_EQ(fake.caller.MainPath, "c:\\mystic\\data\\");
}

TEST(DoorSysSamples, PaddedValuesAreTrimmed) {
  FakeSession fake;
  ASSERT_TRUE(RunGetSys(fake, SharedPath("dropfiles/DOOR.SYS/openolms-ra__DOOR.SYS")).returned());
  // Only the ends are trimmed; the run of blanks inside the value stays.
  EXPECT_EQ(fake.caller.City, "London             ON CAN");
  EXPECT_EQ(fake.caller.UserComment, "(Old:100/8/10000/974/65000)");
}

}  // namespace
}  // namespace tarvo
