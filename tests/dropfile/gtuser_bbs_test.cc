// GTUSER.BBS: the security table, the fields cut at the blanks, the speeds,
// the minutes left counted from the log-on, and the lines it refuses.
#include "dropfile/gtuser_bbs.h"

#include <gtest/gtest.h>

#include <functional>

#include "line_file_fixture.h"

namespace tarvo::testing {
namespace {

// Log-on 09:50, ten minutes before the fake clock's 10:00.
constexpr const char* kLine = "A John Smith x 19200,2400 ANSI 01/01/95 60 45 x 09:50";

Outcome ReadLine(FakeSession& fake, const std::string& line) {
  return ReadBytesAs(fake, "GTUSER.BBS", line + "\r\n", ReadGtuserBbs);
}

TEST(GtuserBbs, CutsTheLineIntoFields) {
  FakeSession fake;
  ASSERT_TRUE(ReadLine(fake, kLine).returned());
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kGtuserBbs);
  EXPECT_EQ(c.SecurityLevel, 52);
  EXPECT_EQ(c.FirstName, "John");
  EXPECT_EQ(c.LastName, "Smith");
  EXPECT_EQ(c.UserName, "John Smith");
  EXPECT_EQ(c.DteSpeed, "19200");
  EXPECT_EQ(c.ConnectSpeed, "2400");
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.LastCallDate, "01/01/95");
  EXPECT_EQ(c.LogonTime, "09:50");
  EXPECT_EQ(c.LogonMinute, 590);
  EXPECT_EQ(c.MinutesRemaining, 35);  // the smaller of 60 and 45, less 10 minutes
  EXPECT_TRUE(c.LocalDisplay);
}

TEST(GtuserBbs, SecurityFromTheFirstCharacter) {
  for (auto [first, level] :
       {std::pair{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27}, {'a', 26}, {'z', 1}, {'#', 63}}) {
    std::string line = kLine;
    line[0] = first;
    FakeSession fake;
    ASSERT_TRUE(ReadLine(fake, line).returned());
    EXPECT_EQ(fake.caller.SecurityLevel, level) << first;
  }
}

struct FieldCase {
  const char* name;
  const char* line;
  std::function<bool(const CallerRecord&)> holds;
};

TEST(GtuserBbs, FieldRules) {
  const FieldCase cases[] = {
      {"speed without a comma", "A John Smith x 9600 ANSI 01/01/95 60 45 x 09:50",
       [](auto& c) { return c.ConnectSpeed == "9600" && c.DteSpeed.empty(); }},
      {"LOCAL is local", "A John Smith x LOCAL ANSI 01/01/95 60 45 x 09:50",
       [](auto& c) { return c.ConnectSpeed == "LOCAL"; }},
      {"LOCAL after the comma", "A John Smith x 19200,LOCAL ANSI 01/01/95 60 45 x 09:50",
       [](auto& c) { return c.ConnectSpeed == "LOCAL" && c.DteSpeed == "19200"; }},
      {"a semicolon is no last name", "A John ; x 2400 ANSI 01/01/95 60 45 x 09:50",
       [](auto& c) { return c.LastName == " " && c.UserName == "John  "; }},
      {"ansi in lower case is no colour", "A John Smith x 2400 ansi 01/01/95 60 45 x 09:50",
       [](auto& c) { return !c.ColorMode; }},
      {"allowed below the limit", "A John Smith x 2400 ANSI 01/01/95 30 45 x 09:50",
       [](auto& c) { return c.MinutesRemaining == 20; }},
      {"one character after the 6th blank is skipped",
       "A John Smith x 2400 ANSI  01/01/95 60 45 x 09:50",
       [](auto& c) { return c.LastCallDate == "01/01/95"; }},
  };
  for (const FieldCase& test : cases) {
    FakeSession fake;
    Outcome out = ReadLine(fake, test.line);
    ASSERT_TRUE(out.returned()) << test.name << ": " << out.faultDetail;
    EXPECT_TRUE(test.holds(fake.caller)) << test.name;
  }
}

// Logged on at 23:50, the door starting at 00:05: 15 minutes have gone, not
// a negative day's worth that would hand the caller a day of time.
TEST(GtuserBbs, MinutesLeftAcrossMidnight) {
  FakeSession fake;
  fake.clock.SetTimeOfDay(0, 5, 0);
  ASSERT_TRUE(ReadLine(fake, "A John Smith x 2400 ANSI 01/01/95 60 60 x 23:50").returned());
  EXPECT_EQ(fake.caller.MinutesRemaining, 45);
}

// The minutes since the log-on as the kernel counts idle time: only more than
// half a day backwards is a night in between; a log-on a little ahead of the
// clock (skew between two machines, the clock set back in autumn) is no time.
struct LogonClockCase {
  const char* logon;
  int hour, minute;     // the door's clock
  int16_t minutesLeft;  // of 60 allowed
};

TEST(GtuserBbs, MinutesUsedFromTheLogonTime) {
  const LogonClockCase cases[] = {
      {.logon = "23:16", .hour = 23, .minute = 14, .minutesLeft = 60},
      {.logon = "10:01", .hour = 10, .minute = 0, .minutesLeft = 60},
      {.logon = "10:00", .hour = 10, .minute = 0, .minutesLeft = 60},
      {.logon = "09:50", .hour = 10, .minute = 0, .minutesLeft = 50},
      {.logon = "23:50", .hour = 0, .minute = 5, .minutesLeft = 45},
      {.logon = "01:30", .hour = 1, .minute = 0, .minutesLeft = 60},
  };
  for (const LogonClockCase& tc : cases) {
    FakeSession fake;
    fake.clock.SetTimeOfDay(tc.hour, tc.minute, 0);
    const std::string line = std::string("A John Smith x 2400 ANSI 01/01/95 60 60 x ") + tc.logon;
    ASSERT_TRUE(ReadLine(fake, line).returned()) << tc.logon;
    EXPECT_EQ(fake.caller.MinutesRemaining, tc.minutesLeft) << tc.logon;
  }
}

TEST(GtuserBbs, LinesWithTooFewFieldsAreFaults) {
  for (const char* line : {"", "A John Smith x 2400 ANSI 01/01/95 60 45", "A", "A John Smith"}) {
    FakeSession fake;
    Outcome out = ReadLine(fake, line);
    ASSERT_TRUE(out.faulted()) << '"' << line << '"';
    EXPECT_EQ(out.faultNumber, 5) << line;
  }
}

TEST(GtuserBbs, EmptyFileIsInputPastEnd) {
  FakeSession fake;
  Outcome out = ReadBytesAs(fake, "GTUSER.BBS", "", ReadGtuserBbs);
  ASSERT_TRUE(out.faulted());
  EXPECT_EQ(out.faultNumber, 62);
}

}  // namespace
}  // namespace tarvo::testing
