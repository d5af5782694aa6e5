// DOOR32.SYS: the line the host hands over, colour from the emulation, what
// hosts disagree on (WWIV's seconds, a missing node line), every sample in
// the shared folder, and a run that leaves the file as it was.
#include "dropfile/door32_sys.h"

#include <gtest/gtest.h>

#include "line_file_fixture.h"

namespace tarvo::testing {
namespace {

std::vector<std::string> Door32Lines(const std::string& comm, const std::string& handle) {
  return {comm, handle, "38400", "Mystic 1.12 A48", "7", "Mason Green", "mag", "10",
          "44", "1",    "3"};
}

TEST(Door32Sys, ReadsTheCallerAndTheLine) {
  FakeSession fake;
  // The log-on time comes from the clock and not from the file, so the clock must be set before
  // the read. 21:30:15 gives minute 21 * 60 + 30 = 1290; the seconds are dropped.
  fake.clock.SetTimeOfDay(21, 30, 15);
  ASSERT_TRUE(ReadLinesAs(fake, "DOOR32.SYS", Door32Lines("2", "664"), ReadDoor32Sys).returned());
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kDoor32Sys);
  EXPECT_EQ(c.Door32CommType, 2);
  EXPECT_EQ(c.Door32Handle, 664);
  EXPECT_EQ(c.ConnectSpeed, "38400");
  // Not taken from the handle, 664: a remote line counts as port 1 whatever its handle.
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_EQ(c.UserRecordNumber, 7);
  EXPECT_EQ(c.UserName, "Mason Green");
  EXPECT_EQ(c.AliasName, "mag");
  EXPECT_EQ(c.SecurityLevel, 10);
  EXPECT_EQ(c.MinutesRemaining, 44);
  EXPECT_TRUE(c.ColorMode);
  EXPECT_TRUE(c.AnsiDetected);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_TRUE(c.LocalDisplay);
  // The caller's minutes count from the door's start.
  EXPECT_EQ(c.LogonTime, "21:30");
  EXPECT_EQ(c.LogonMinute, 21 * 60 + 30);
}

struct LineCase {
  const char* name;
  const char* comm;
  const char* handle;
  int32_t handleValue;
  const char* connectSpeed;
  int16_t comPort;
};

class Door32Line : public ::testing::TestWithParam<LineCase> {};

TEST_P(Door32Line, FromCommTypeAndHandle) {
  const LineCase& p = GetParam();
  FakeSession fake;
  ASSERT_TRUE(
      ReadLinesAs(fake, "DOOR32.SYS", Door32Lines(p.comm, p.handle), ReadDoor32Sys).returned());
  // LocalMode and GivenSpeed are checked on the finished record, as GetSys leaves it.
  FinishReading(fake.caller);
  EXPECT_EQ(fake.caller.Door32Handle, p.handleValue);
  EXPECT_EQ(fake.caller.ConnectSpeed, p.connectSpeed);
  EXPECT_EQ(fake.caller.ComPort, p.comPort);
  // The row needs no field for this: in these cases the caller is local exactly when the speed
  // reads LOCAL.
  EXPECT_EQ(fake.caller.LocalMode, std::string(p.connectSpeed) == "LOCAL");
  EXPECT_EQ(fake.caller.GivenSpeed, "38400") << "the file's own speed, a local run's too";
}

// Type 0 makes the caller local. Handles 0 and -1 with type 2 stay remote and are kept as given,
// and serial handle 3 still yields port 1, not 3.
INSTANTIATE_TEST_SUITE_P(
    Lines1And2, Door32Line,
    ::testing::Values(LineCase{"Local", "0", "0", 0, "LOCAL", 0},
                      LineCase{"Serial", "1", "3", 3, "38400", 1},
                      LineCase{"TelnetSocket", "2", "8", 8, "38400", 1},
                      LineCase{"TelnetOnStandardIoZero", "2", "0", 0, "38400", 1},
                      LineCase{"TelnetOnStandardIoMinusOne", "2", "-1", -1, "38400", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Emulation 2 separates the two flags: colour without ANSI. Only the first element names its type;
// the type of the list is deduced from it, so the bare braces after it depend on it.
TEST(Door32Sys, ColourAndAnsiFromTheEmulation) {
  struct Emulation {
    const char* line;
    bool colour;
    bool ansi;
  };
  for (Emulation e : {Emulation{"0", false, false},
                      {"1", true, true},
                      {"2", true, false},
                      {"3", true, true},
                      {"4", true, true}}) {
    std::vector<std::string> lines = Door32Lines("2", "8");
    lines[9] = e.line;
    FakeSession fake;
    ASSERT_TRUE(ReadLinesAs(fake, "DOOR32.SYS", lines, ReadDoor32Sys).returned());
    EXPECT_EQ(fake.caller.ColorMode, e.colour) << "emulation " << e.line;
    EXPECT_EQ(fake.caller.AnsiDetected, e.ansi) << "emulation " << e.line;
  }
}

TEST(Door32Sys, WwivGivesSecondsLeft) {
  std::vector<std::string> lines = Door32Lines("2", "8");
  lines[3] = "WWIV 5.7.2";
  lines[8] = "3599";
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "door32.sys", lines, ReadDoor32Sys).returned());
  EXPECT_EQ(fake.caller.MinutesRemaining, 59);
}

TEST(Door32Sys, EmptyRealNameFallsBackToTheAlias) {
  std::vector<std::string> lines = Door32Lines("2", "8");
  lines[5] = "";
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "DOOR32.SYS", lines, ReadDoor32Sys).returned());
  EXPECT_EQ(fake.caller.UserName, "mag");
}

TEST(Door32Sys, TenLinesLackOnlyTheNode) {
  std::vector<std::string> lines = Door32Lines("2", "8");
  lines.pop_back();
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "DOOR32.SYS", lines, ReadDoor32Sys).returned());
  EXPECT_EQ(fake.caller.NodeNumber, 1);
  EXPECT_EQ(fake.caller.MinutesRemaining, 44);
}

// Ten lines are enough for a read, so 9 is the nearest count that must fail; 0 is an empty file.
TEST(Door32Sys, FileCutShortIsInputPastEnd) {
  for (size_t count : {0, 1, 9}) {
    std::vector<std::string> lines = Door32Lines("2", "8");
    lines.resize(count);
    FakeSession fake;
    Outcome out = ReadLinesAs(fake, "DOOR32.SYS", lines, ReadDoor32Sys);
    ASSERT_TRUE(out.faulted()) << count << " lines";
    EXPECT_EQ(out.faultNumber, 62);
  }
}

// Rows are filled by position, and colour and ansi, both bool, could be swapped without a compile
// error. The CHAIN.TXT tests have a Sample of their own; the unnamed namespace keeps the two
// apart.
struct Sample {
  const char* file;
  int16_t comm;
  int32_t handle;
  const char* connectSpeed;
  const char* userName;
  const char* alias;
  int32_t security;
  int16_t minutes;
  bool colour;
  bool ansi;
};

class Door32Sample : public ::testing::TestWithParam<Sample> {};

TEST_P(Door32Sample, ReadsAsTheSysopExpects) {
  const Sample& p = GetParam();
  FakeSession fake;
  Outcome out = ReadSample(fake, std::string("DOOR32.SYS/") + p.file, ReadDoor32Sys);
  ASSERT_TRUE(out.returned()) << out.faultDetail;
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.Door32CommType, p.comm);
  EXPECT_EQ(c.Door32Handle, p.handle);
  EXPECT_EQ(c.ConnectSpeed, p.connectSpeed);
  // Follows from the type, so the table has no port column: 0 for type 0, 1 for the others.
  EXPECT_EQ(c.ComPort, p.comm == 0 ? 0 : 1);
  EXPECT_EQ(c.UserName, p.userName);
  EXPECT_EQ(c.AliasName, p.alias);
  EXPECT_EQ(c.SecurityLevel, p.security);
  EXPECT_EQ(c.MinutesRemaining, p.minutes);
  EXPECT_EQ(c.ColorMode, p.colour);
  EXPECT_EQ(c.AnsiDetected, p.ansi);
  EXPECT_EQ(c.NodeNumber, 1);
}

// The avatar file is the row with colour but no ANSI. The two godoors-talisman files differ in
// emulation and time, and the 115200 of the usurper telnet file shows that the speed is read and
// not assumed.
INSTANTIATE_TEST_SUITE_P(
    SharedFolder, Door32Sample,
    ::testing::Values(Sample{"bbs-sabacc__door32.sys", 2, 8, "38400", "Test Player", "TestUser",
                             100, 90, true, true},
                      Sample{"ec2game-talisman__door32.sys", 2, 8, "38400", "Mason Green",
                             "Zzzzrrr", 100, 90, true, true},
                      Sample{"esterian-conquest-mystic__DOOR32.SYS", 2, 664, "38400", "Mason Green",
                             "mag", 10, 44, true, true},
                      Sample{"ghostnet-specexample__door32.sys", 0, 0, "LOCAL", "James Coyle",
                             "g00r00", 255, 58, true, true},
                      Sample{"godoors-talisman-a__door32.sys", 2, 8, "38400", "Robbie Whiting",
                             "aLPHA", 100, 90, false, false},
                      Sample{"godoors-talisman-b__door32.sys", 2, 8, "38400", "Robbie Whiting",
                             "aLPHA", 100, 821, true, true},
                      Sample{"mg-advent-talisman__door32.sys", 0, 0, "LOCAL", "Robbie Whiting",
                             "aLPHA", 100, 90, true, true},
                      Sample{"ollama-door-fixture-avatar__door32.sys", 2, 0, "38400", "Ava Tar",
                             "Ava", 10, 20, true, false},
                      Sample{"ollama-door-fixture-crlf__door32.sys", 2, 0, "38400", "Josh Example",
                             "Josh", 100, 60, true, true},
                      Sample{"ollama-door-fixture-mixedcase__Door32.Sys", 0, 0, "LOCAL",
                             "Case Name", "Case", 10, 9, true, true},
                      Sample{"ollama-door-synchronet__door32.sys", 2, 0, "38400", "Josh", "Josh",
                             100, 60, true, true},
                      Sample{"usurper-reborn-docs__door32.sys", 0, 0, "LOCAL", "Test User",
                             "TestPlayer", 100, 999, true, true},
                      Sample{"usurper-reborn-testbbs-telnet__door32-telnet.sys", 2, 0, "115200",
                             "Jason Test", "TelnetPlayer", 100, 60, true, true},
                      Sample{"usurper-reborn-testbbs__door32.sys", 0, 0, "LOCAL", "Jason Test",
                             "TestPlayer", 100, 60, true, true}),
    [](const auto& info) { return SampleTestName(info.param.file); });

// The file name's case does not matter to the kind, and a local file makes
// a local run.
TEST(Door32Sys, MixedCaseSampleIsKind10AndLocal) {
  FakeSession fake;
  // Goes through GetSys and not straight to the reader, since the file name has to pick the reader
  // here and the record has to be finished: FirstName is the first word of "Case Name".
  Outcome out =
      RunGetSys(fake, SharedPath("dropfiles/DOOR32.SYS/ollama-door-fixture-mixedcase__Door32.Sys"));
  ASSERT_TRUE(out.returned()) << out.faultDetail;
  EXPECT_EQ(fake.caller.DropFileKind, kDoor32Sys);
  EXPECT_TRUE(fake.caller.LocalMode);
  EXPECT_EQ(fake.caller.FirstName, "Case");
}

}  // namespace
}  // namespace tarvo::testing
