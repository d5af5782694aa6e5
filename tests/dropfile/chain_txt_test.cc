// CHAIN.TXT: seconds to minutes, KB for a local caller, colour from line 14,
// WWIV's samples, and a run that leaves the file as it was.
#include "dropfile/chain_txt.h"

#include <gtest/gtest.h>

#include "line_file_fixture.h"

namespace tarvo::testing {
namespace {

// 29 lines as WWIV writes them for a remote caller at 2400 on COM1.
std::vector<std::string> ChainLines() {
  return {"31",       "ALIAS",      "REAL NAME",  "",     "19", "M",   "100.00", "12/18/90",
          "80",       "23",         "90",         "0",    "0",  "1",   "1",      "1830",
          "C:\\GF\\", "C:\\DATA\\", "910113.LOG", "2400", "1",  "BBS", "Sysop",  "81497",
          "440",      "5",          "6",          "7",    "8"};
}

TEST(ChainTxt, ReadsItsLines) {
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "CHAIN.TXT", ChainLines(), ReadChainTxt).returned());
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kChainTxt);
  EXPECT_EQ(c.UserRecordNumber, 31);
  EXPECT_EQ(c.AliasName, "ALIAS");
  EXPECT_EQ(c.UserName, "REAL NAME");
  EXPECT_EQ(c.LastCallDate, "12/18/90");
  EXPECT_EQ(c.PageLength, 23);
  EXPECT_EQ(c.SecurityLevel, 90);
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.MinutesRemaining, 30);
  EXPECT_EQ(c.ConnectSpeed, "2400");
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_EQ(c.MinutesUsed, 7);
  EXPECT_EQ(c.KbUploaded, 5);
  EXPECT_EQ(c.Uploads, 6);
  EXPECT_EQ(c.KbDownloaded, 7);
  EXPECT_EQ(c.Downloads, 8);
  EXPECT_TRUE(c.LocalDisplay);
  EXPECT_EQ(c.NodeNumber, 1);
  EXPECT_EQ(c.LogonTime, "22:38");  // line 24: 81497 seconds after midnight
  EXPECT_EQ(c.LogonMinute, 22 * 60 + 38);
}

// Line 24 is the log-on time in seconds since midnight when it is one; 0 is
// what a host that does not know writes there.
struct LogonSecondsCase {
  const char* line24;
  const char* logonTime;
  // 0 both in the first minute of the day and when no time is known; only logonTime, "00:00" or
  // empty, tells the two apart.
  int16_t logonMinute;
};

// The accepted range is 1 to 86399. The last second gives 86399 / 60 = 1439 whole minutes, 23:59,
// while 86400 is a full day and counts as no time, like a negative number, text, or a number too
// large for 32 bits.
TEST(ChainTxt, LogonTimeFromLine24) {
  const LogonSecondsCase cases[] = {
      {.line24 = "81497", .logonTime = "22:38", .logonMinute = 1358},
      {.line24 = "0", .logonTime = "", .logonMinute = 0},
      {.line24 = "00000", .logonTime = "", .logonMinute = 0},
      {.line24 = "1", .logonTime = "00:00", .logonMinute = 0},
      {.line24 = "59", .logonTime = "00:00", .logonMinute = 0},
      {.line24 = "86399", .logonTime = "23:59", .logonMinute = 1439},
      {.line24 = "86400", .logonTime = "", .logonMinute = 0},
      {.line24 = "-60", .logonTime = "", .logonMinute = 0},
      {.line24 = "", .logonTime = "", .logonMinute = 0},
      {.line24 = "Sysop", .logonTime = "", .logonMinute = 0},
      {.line24 = "99999999999", .logonTime = "", .logonMinute = 0},
  };
  for (const LogonSecondsCase& tc : cases) {
    std::vector<std::string> lines = ChainLines();
    lines[23] = tc.line24;
    FakeSession fake;
    ASSERT_TRUE(ReadLinesAs(fake, "CHAIN.TXT", lines, ReadChainTxt).returned()) << tc.line24;
    EXPECT_EQ(fake.caller.LogonTime, tc.logonTime) << tc.line24;
    EXPECT_EQ(fake.caller.LogonMinute, tc.logonMinute) << tc.line24;
  }
}

// Envy writes 0 in line 24: no log-on time shows on the status bar.
TEST(ChainTxt, AHostsZeroLogonIsNoLogonTime) {
  FakeSession fake;
  ASSERT_TRUE(ReadSample(fake, "CHAIN.TXT/envy-host__chain.txt", ReadChainTxt).returned());
  EXPECT_EQ(fake.caller.LogonTime, "");
  EXPECT_EQ(fake.caller.LogonMinute, 0);
}

// Rounding comes before the division: 1859.5 becomes 1860 and so 31 minutes, where dividing first
// would leave 30. The quotient is cut toward zero, so -90 gives -1, and the clamp comes last:
// 1965406 does not fit 16 bits as seconds, but its 32756 minutes do, while 99999999 seconds make
// 1666666 minutes and stop at 32767.
TEST(ChainTxt, LineRules) {
  // Builds the check for one minute count; m is captured by value because the returned lambda
  // outlives the call.
  auto minutes = [](int16_t m) {
    return [m](const CallerRecord& c) { return c.MinutesRemaining == m; };
  };
  const LineRule rules[] = {
      {"1830 seconds are 30 minutes", 16, "1830", minutes(30)},
      {"1859 seconds are 30 minutes", 16, "1859", minutes(30)},
      {"1860 seconds are 31 minutes", 16, "1860", minutes(31)},
      {"decimals are rounded first", 16, "   1859.5", minutes(31)},
      {"negative seconds", 16, "-90", minutes(-1)},
      {"more seconds than 16 bits hold", 16, "1965406", minutes(32756)},
      {"minutes clamped to 16 bits", 16, "99999999", minutes(32767)},
      {"used seconds", 25, "3599", [](auto& c) { return c.MinutesUsed == 59; }},
      {"KB is local", 20, "KB", [](auto& c) { return c.ConnectSpeed == "LOCAL"; }},
      {"KB anywhere", 20, "64KB", [](auto& c) { return c.ConnectSpeed == "LOCAL"; }},
      {"colour 11", 14, "11", [](auto& c) { return c.ColorMode; }},
      {"no colour", 14, "0", [](auto& c) { return !c.ColorMode; }},
  };
  ExpectLineRules(ChainLines(), "CHAIN.TXT", ReadChainTxt, rules);
}

// An empty file returns with empty text and zero numbers, unlike a DOOR32.SYS with too few lines,
// which stops with fault 62.
TEST(ChainTxt, EmptyFileGivesEmptyValues) {
  FakeSession fake;
  ASSERT_TRUE(ReadBytesAs(fake, "CHAIN.TXT", "", ReadChainTxt).returned());
  EXPECT_EQ(fake.caller.UserName, "");
  EXPECT_EQ(fake.caller.MinutesRemaining, 0);
}

// The rows are filled by position, so the order of the fields matters: minutesLeft and minutesUsed
// have one type, and swapping them would still compile.
struct Sample {
  const char* file;
  int16_t record;
  const char* alias;
  const char* userName;
  const char* lastCall;
  int32_t security;
  int16_t minutesLeft;
  int16_t minutesUsed;
  const char* connectSpeed;
};

class ChainSample : public ::testing::TestWithParam<Sample> {};

TEST_P(ChainSample, ReadsAsTheSysopExpects) {
  const Sample& p = GetParam();
  FakeSession fake;
  Outcome out = ReadSample(fake, std::string("CHAIN.TXT/") + p.file, ReadChainTxt);
  ASSERT_TRUE(out.returned()) << out.faultDetail;
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.UserRecordNumber, p.record);
  EXPECT_EQ(c.AliasName, p.alias);
  EXPECT_EQ(c.UserName, p.userName);
  EXPECT_EQ(c.LastCallDate, p.lastCall);
  EXPECT_EQ(c.SecurityLevel, p.security);
  EXPECT_EQ(c.MinutesRemaining, p.minutesLeft);
  EXPECT_EQ(c.MinutesUsed, p.minutesUsed);
  EXPECT_EQ(c.ConnectSpeed, p.connectSpeed);
  // The port and the colour are the same for every sample, so the table has no columns for them.
  EXPECT_EQ(c.ComPort, 1);
  EXPECT_TRUE(c.ColorMode);
}

// Test names come from the file names, and googletest needs them to differ within the suite.
INSTANTIATE_TEST_SUITE_P(
    SharedFolder, ChainSample,
    ::testing::Values(Sample{"dominion__CHAIN.TXT", 31, "ANTONIN ARTAUD", "MARK S. ATKINSON",
                             "12/18/90", 90, 37, 7, "2400"},
                      Sample{"dominion-source__CHAIN.TXT", 31, "ANTONIN ARTAUD", "MARK S. ATKINSON",
                             "12/18/90", 90, 37, 7, "2400"},
                      Sample{"esterian-conquest-v15__CHAIN.TXT", 1, "Sysop", "Sysop", "03/13/26",
                             25, 60, 0, "115200"}),
    [](const auto& info) { return SampleTestName(info.param.file); });

}  // namespace
}  // namespace tarvo::testing
