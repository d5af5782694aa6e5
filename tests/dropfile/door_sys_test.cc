// DOOR.SYS read from its bytes into its fields and written back as bytes:
// line edge cases, every line ending, short files, and only what changed
// rewritten.
#include "dropfile/door_sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text_reader.h"
#include "display/time_left.h"
#include "line_file_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo {
namespace {

using testing::CrLfLines;
using testing::FakeSession;
using testing::Outcome;

// Reads bytes as a DOOR.SYS named name, the record finished as GetSys
// finishes every one.
Outcome ReadDoorSysAs(FakeSession& fake, const std::string& bytes,
                      const std::string& name = "DOOR.SYS") {
  Outcome outcome = testing::ReadBytesAs(fake, name, bytes, ReadDoorSys);
  if (outcome.returned()) FinishReading(fake.caller);
  return outcome;
}

// Shared by the tests below, which copy it before changing a line. It must have exactly 52 lines,
// since the short-file test drops one from its end to get 51.
const std::vector<std::string> kCanonical = testing::SampleDoorSysLines();

// line counts from 1: With(kCanonical, 19, "45") sets entry 18. The lines come by value, so the
// caller's own are not touched and calls can be nested. A number outside the file, 0 included,
// makes at() throw.
std::vector<std::string> With(std::vector<std::string> lines, size_t line, std::string value) {
  lines.at(line - 1) = std::move(value);
  return lines;
}

class DoorSysTest : public ::testing::Test {
 protected:
  Outcome Read(const std::string& bytes, const std::string& name = "DOOR.SYS") {
    return ReadDoorSysAs(fake, bytes, name);
  }
  Outcome Read(const std::vector<std::string>& lines) { return Read(CrLfLines(lines)); }

  // Declared before c, which binds to its caller: members are initialised in order of declaration.
  FakeSession fake;
  CallerRecord& c = fake.caller;
};

// Related lines of the sample hold different values, such as 40, 41 and 42 for uploads, downloads
// and the day's KB, so fields swapped by the reader show up. The two time lines agree (126 * 60 =
// 7560), and 999999 and 76329 need fields wider than 16 bits.
TEST_F(DoorSysTest, ReadsEveryLineIntoItsField) {
  ASSERT_TRUE(Read(kCanonical).returned());
  EXPECT_EQ(c.DropFileKind, kDoorSys);
  EXPECT_EQ(c.ComPortText, "COM2:");
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.DoorSysSpeedText, "19200");
  EXPECT_EQ(c.ConnectSpeed, "19200");
  EXPECT_FALSE(c.LocalMode);
  EXPECT_EQ(c.Parity, 8);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.DteSpeed, "38400");
  EXPECT_TRUE(c.LocalDisplay);
  EXPECT_FALSE(c.PrinterOn);
  EXPECT_TRUE(c.PageBell);
  EXPECT_FALSE(c.CallerAlarm);
  EXPECT_EQ(c.UserName, "RICK GREER");
  EXPECT_EQ(c.FirstName, "RICK");
  EXPECT_EQ(c.City, "Lewisville");
  EXPECT_EQ(c.HomePhone, "214 221-7814");
  EXPECT_EQ(c.DataPhone, "214 221-7815");
  EXPECT_EQ(c.Password, "SECRET");
  EXPECT_EQ(c.SecurityLevel, 110);
  EXPECT_EQ(c.TimesOn, 1456);
  EXPECT_EQ(c.LastCallDate, "03-14-88");
  EXPECT_EQ(c.SecondsRemainingText, "7560");
  EXPECT_EQ(c.MinutesRemaining, 126);
  EXPECT_EQ(c.GraphicsText, "GR");
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.PageLength, 23);
  EXPECT_EQ(c.ExpertMode, "Y");
  EXPECT_EQ(c.ConferencesJoined, "1,2,3");
  EXPECT_EQ(c.ConferenceArea, "7");
  EXPECT_EQ(c.ExpirationDate, "01/01/99");
  EXPECT_EQ(c.UserRecordNumber, 12);
  EXPECT_EQ(c.DefaultProtocol, "Z");
  EXPECT_EQ(c.Uploads, 40);
  EXPECT_EQ(c.Downloads, 41);
  EXPECT_EQ(c.KbDownloadedToday, 42);
  EXPECT_EQ(c.DailyKbLimit, 999999);
  EXPECT_EQ(c.BirthDate, "10/22/88");
  EXPECT_EQ(c.MainPath, "G:\\GAP\\MAIN");
  EXPECT_EQ(c.GenPath, "G:\\GAP\\GEN");
  EXPECT_EQ(c.SysopName, "Michael");
  EXPECT_EQ(c.AliasName, "Stud");
  EXPECT_EQ(c.EventTime, "00:05");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.AnsiNgText, "N");
  EXPECT_EQ(c.RecordLocking, "Y");
  EXPECT_EQ(c.DefaultColor, 14);
  EXPECT_EQ(c.TimeCredit, 10);
  EXPECT_EQ(c.LastScanDate, "07/07/90");
  EXPECT_EQ(c.LogonTime, "14:32");
  EXPECT_EQ(c.LogonMinute, 14 * 60 + 32);
  EXPECT_EQ(c.LastCallTime, "07:30");
  EXPECT_EQ(c.MaxDailyFiles, 6);
  EXPECT_EQ(c.FilesToday, 3);
  EXPECT_EQ(c.KbUploaded, 23456);
  EXPECT_EQ(c.KbDownloaded, 76329);
  EXPECT_EQ(c.UserComment, "A File Sucker");
  EXPECT_EQ(c.DoorsOpened, 10);
  EXPECT_EQ(c.MessagesLeft, 10283);
}

// lines gives the changes to the sample as pairs of line number, from 1, and new text. check gets
// the finished record and makes its own EXPECT calls.
struct LineCase {
  const char* name;
  std::vector<std::pair<size_t, std::string>> lines;
  std::function<void(const CallerRecord&)> check;
};

TEST_F(DoorSysTest, LineEdgeCases) {
  const LineCase cases[] = {
      {"COM0: is local whatever the speed",
       {{1, "COM0:"}, {2, "0"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.ComPort, 0);
         EXPECT_EQ(r.ConnectSpeed, "LOCAL");
         EXPECT_EQ(r.DoorSysSpeedText, "0");
         EXPECT_TRUE(r.LocalMode);
       }},
      {"COM1 without the colon is local",
       {{1, "COM1"}, {2, "2400"}},
       [](const CallerRecord& r) {
         // Without the colon the text does not count as a port, so the port is 0 and the caller
         // local; GivenSpeed still keeps the file's 2400.
         EXPECT_EQ(r.ComPort, 0);
         EXPECT_TRUE(r.LocalMode);
         EXPECT_EQ(r.GivenSpeed, "2400");
       }},
      {"com2: in lower case is local",
       {{1, "com2:"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.ComPort, 0);
         EXPECT_TRUE(r.LocalMode);
       }},
      {"LOCAL on line 2 of a port",
       {{1, "COM4:"}, {2, "LOCAL"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.ComPort, 4);
         EXPECT_TRUE(r.LocalMode);
       }},
      {"local in lower case is remote",
       {{2, "local"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.ConnectSpeed, "local");
         EXPECT_FALSE(r.LocalMode);
       }},
      {"gr in lower case is no colour",
       {{20, "gr"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.GraphicsText, "gr");
         EXPECT_FALSE(r.ColorMode);
       }},
      {"y in lower case is off",
       {{6, "y"}, {38, "YES"}},
       [](const CallerRecord& r) {
         // Neither y nor YES equals the single Y that turns a flag on.
         EXPECT_FALSE(r.LocalDisplay);
         EXPECT_FALSE(r.ErrorCorrected);
       }},
      {"one-digit hour",
       {{44, "9:05"}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LogonMinute, 545); }},
      {"12-hour times",
       {{44, "4:59 pm"}},
       [](const CallerRecord& r) {
         // The text stays as written; only the minute is worked out: 4 + 12 = 16 hours, and 16 *
         // 60 + 59 = 1019.
         EXPECT_EQ(r.LogonTime, "4:59 pm");
         EXPECT_EQ(r.LogonMinute, 16 * 60 + 59);
       }},
      {"midnight hour in 12-hour form",
       {{44, "12:10am"}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LogonMinute, 10); }},
      {"noon hour in 12-hour form",
       {{44, "12:10 PM"}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LogonMinute, 12 * 60 + 10); }},
      {"slashes in the date",
       {{17, "12/31/93"}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LastCallDate, "12-31-93"); }},
      {"four-digit year",
       {{17, "12/31/1993"}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LastCallDate, "12-31-93"); }},
      {"empty date stays empty",
       {{17, ""}},
       [](const CallerRecord& r) { EXPECT_EQ(r.LastCallDate, ""); }},
      {"numbers clamp to their field",
       {{46, "32768"}, {15, "65535"}, {19, "99999"}, {52, "-40000"}},
       [](const CallerRecord& r) {
         // Each field stops at its own range: 65535 fits SecurityLevel whole, while the 16-bit
         // fields stop at 32767 and -32768.
         EXPECT_EQ(r.MaxDailyFiles, 32767);
         EXPECT_EQ(r.SecurityLevel, 65535);
         EXPECT_EQ(r.MinutesRemaining, 32767);
         EXPECT_EQ(r.MessagesLeft, -32768);
       }},
      {"numbers round halves to even",
       {{16, "2.5"}, {21, "23.5"}},
       [](const CallerRecord& r) {
         // 2.5 lies halfway between 2 and 3, and 23.5 between 23 and 24; each goes to the even
         // neighbour, so one goes down and the other up.
         EXPECT_EQ(r.TimesOn, 2);
         EXPECT_EQ(r.PageLength, 24);
       }},
      {"blanks trimmed",
       {{10, "  ONE  "}, {4, " 12 "}, {24, "   9"}},
       [](const CallerRecord& r) {
         EXPECT_EQ(r.UserName, "ONE");
         EXPECT_EQ(r.FirstName, "");  // a one-word name has no first name
         EXPECT_EQ(r.NodeNumber, 12);
         EXPECT_EQ(r.ConferenceArea, "9");
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> lines = kCanonical;
    for (const auto& [line, value] : test.lines) lines = With(lines, line, value);
    FakeSession one;
    ASSERT_TRUE(ReadDoorSysAs(one, CrLfLines(lines)).returned());
    test.check(one.caller);
  }
}

// Hours 1 to 11 with pm gain 12 hours, 12 am is hour 0; a 24-hour time with
// a suffix keeps its hour.
struct TwelveHourCase {
  const char* logonTime;
  int16_t logonMinute;
};

// 4:59 pm becomes 16:59, minute 1019, but 12 more hours on 13:05 PM would give 25:05, minute 1505,
// past the day's last minute, 1439. 00:30 pm shows that hour 0 is left alone too.
TEST(DoorSysLogonMinute, TwelveHourTimesStayWithinTheDay) {
  const TwelveHourCase cases[] = {
      {.logonTime = "13:05 PM", .logonMinute = 13 * 60 + 5},
      {.logonTime = "16:59 pm", .logonMinute = 16 * 60 + 59},
      {.logonTime = "23:59pm", .logonMinute = 23 * 60 + 59},
      {.logonTime = "4:59 pm", .logonMinute = 16 * 60 + 59},
      {.logonTime = "01:00 PM", .logonMinute = 13 * 60},
      {.logonTime = "11:59 pm", .logonMinute = 23 * 60 + 59},
      {.logonTime = "12:10 PM", .logonMinute = 12 * 60 + 10},
      {.logonTime = "12:10am", .logonMinute = 10},
      {.logonTime = "12:00 AM", .logonMinute = 0},
      {.logonTime = "09:15 am", .logonMinute = 9 * 60 + 15},
      {.logonTime = "00:30 pm", .logonMinute = 30},
      {.logonTime = "14:05", .logonMinute = 14 * 60 + 5},
  };
  for (const TwelveHourCase& tc : cases) {
    EXPECT_EQ(DoorSysLogonMinute(tc.logonTime), tc.logonMinute) << tc.logonTime;
  }
}

TEST_F(DoorSysTest, ReadsEveryLineEnding) {
  std::string crlf = CrLfLines(kCanonical);
  std::string lf, cr;
  for (const auto& line : kCanonical) lf += line + "\n", cr += line + "\r";
  std::string mixed = CrLfLines({kCanonical.begin(), kCanonical.begin() + 26});
  for (size_t i = 26; i < kCanonical.size(); ++i) mixed += kCanonical[i] + "\n";
  for (const std::string& bytes : {crlf, lf, cr, mixed, lf.substr(0, lf.size() - 1)}) {
    FakeSession one;
    ASSERT_TRUE(ReadDoorSysAs(one, bytes).returned());
    EXPECT_EQ(one.caller.MessagesLeft, 10283);
    EXPECT_EQ(one.caller.UserName, "RICK GREER");
  }
}

// The input is 5 + 1 + 4 + 1 = 11 bytes, one short of the limit. Refusal is an orderly end with
// exit code 0 and a message on the console, not a fault. The name is given in lower case, yet the
// path in the message has it in upper case.
TEST_F(DoorSysTest, AFileShorterThan12BytesIsRefusedWithItsPath) {
  Outcome outcome = Read("COM1:\n2400\n", "door.sys");
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.console,
            "\a"
            "Error reading " +
                c.DropFilePath + "\r\n");
  EXPECT_NE(c.DropFilePath.find("/DOOR.SYS"), std::string::npos);
}

// Dropping the last line leaves 51. In the second read the missing line stands after the Ctrl-Z
// and so does not count. That literal is split because a hex escape takes in every hex digit after
// it: "\x1a10283" would be read as one character.
TEST_F(DoorSysTest, FewerThan52LinesIsInputPastEnd) {
  std::vector<std::string> lines(kCanonical.begin(), kCanonical.end() - 1);
  Outcome outcome = Read(lines);
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kInputPastEnd);
  EXPECT_EQ(outcome.console, "");
  // A Ctrl-Z ends the file early.
  EXPECT_EQ(Read(CrLfLines(lines) + "\x1a"
                                    "10283\r\n")
                .faultNumber,
            kInputPastEnd);
}

TEST_F(DoorSysTest, WritesBackACanonicalFileByteForByte) {
  ASSERT_TRUE(Read(kCanonical).returned());
  c.MinutesLeft = c.MinutesRemaining;
  EXPECT_EQ(DoorSysBytes(c), CrLfLines(kCanonical));
}

// Lines the door left alone stay as the BBS wrote them (ended by CR LF);
// only what the door changed is written anew.
TEST_F(DoorSysTest, WriterRewritesOnlyWhatTheDoorChanged) {
  // Several entries have text that differs from the plain form of their value: 008 is 8, "  7" has
  // blanks, and 03/14/1988 is read as 03-14-88. A writer that formatted every field anew would
  // lose that text.
  std::vector<std::string> messy = kCanonical;
  messy[2] = "008";
  messy[5] = "y";
  messy[9] = "RICK GREER  ";
  messy[14] = " 70000";
  messy[16] = "03/14/1988";
  messy[18] = "126";
  messy[23] = "  7";
  messy.push_back("a 53rd line");
  std::string lf;
  for (const auto& line : messy) lf += line + "\n";
  ASSERT_TRUE(Read(lf).returned());
  c.MinutesLeft = 25;
  c.SecurityLevel = 111;  // the operator's key

  std::vector<std::string> expected = messy;
  expected[14] = "111";
  expected[17] = "1500";
  expected[18] = "25";
  EXPECT_EQ(DoorSysBytes(c), CrLfLines(expected));
}

// Read and written straight back, a DOOR.SYS comes back byte for byte (its
// lines ended by CR LF): the door's clamped or normalised reading of a line
// it did not change never reaches the file.
struct UntouchedCase {
  const char* name;
  std::vector<std::pair<size_t, std::string>> lines;  // changed from the sample
  std::string lineEnd = "\r\n";
  std::string after = {};  // bytes after line 52
};

// googletest finds this through the argument's namespace and prints the case's name; without it
// the parameter would be shown as raw bytes.
void PrintTo(const UntouchedCase& tc, std::ostream* os) { *os << tc.name; }

class DoorSysUntouched : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(DoorSysUntouched, ComesBackByteForByte) {
  const UntouchedCase& tc = GetParam();
  std::vector<std::string> lines = kCanonical;
  for (const auto& [line, value] : tc.lines) lines.at(line - 1) = value;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + tc.lineEnd;
  bytes += tc.after;
  FakeSession fake;
  ASSERT_TRUE(ReadDoorSysAs(fake, bytes).returned());
  fake.caller.MinutesLeft = fake.caller.MinutesRemaining;  // no time has passed
  EXPECT_EQ(DoorSysBytes(fake.caller), CrLfLines(lines) + tc.after);
}

// Every number line at once, past its field in both directions.
std::vector<std::pair<size_t, std::string>> NumbersOutOfRange(const char* high, const char* low) {
  std::vector<std::pair<size_t, std::string>> out;
  size_t i = 0;
  for (size_t line : {3, 4, 15, 16, 19, 21, 26, 28, 29, 30, 31, 41, 42, 46, 47, 48, 49, 51, 52}) {
    out.emplace_back(line, i++ % 2 == 0 ? high : low);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    WriteBack, DoorSysUntouched,
    ::testing::Values(
        UntouchedCase{.name = "Line46As32768", .lines = {{46, "32768"}}},
        UntouchedCase{.name = "SixteenBitsPast", .lines = NumbersOutOfRange("32768", "-32769")},
        UntouchedCase{.name = "ThirtyTwoBitsPast",
                      .lines = NumbersOutOfRange("99999999999", "-99999999999")},
        UntouchedCase{.name = "NumbersAsWritten",
                      .lines = {{3, "008"}, {15, "+10"}, {21, "23.0"}, {46, "&H10"}, {52, "1e3"}}},
        UntouchedCase{.name = "NotNumbers", .lines = NumbersOutOfRange("many", "")},
        UntouchedCase{.name = "FlagsThatAreNotY", .lines = {{6, "y"}, {7, "Yes"}, {38, ""}}},
        UntouchedCase{.name = "BlanksAroundValues",
                      .lines = {{10, "  RICK GREER  "}, {24, "   7"}, {15, " 30 "}}},
        UntouchedCase{.name = "DatesAsTheBbsWritesThem", .lines = {{17, "03/14/1988"}}},
        UntouchedCase{.name = "LfLineEndsBecomeCrLf", .lines = {}, .lineEnd = "\n"},
        UntouchedCase{.name = "LinesAfter52", .lines = {}, .after = "line 53\r\nline 54\r\n"},
        UntouchedCase{.name = "CtrlZAtTheEnd", .lines = {}, .after = "\x1a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorSysTest, WritesTheMinutesLeftAfterTwentyMinutesInTheDoor) {
  fake.clock.SetTimeOfDay(10, 0, 0);
  ASSERT_TRUE(Read(With(kCanonical, 19, "45")).returned());
  c.DoorStartMinute = 600;
  fake.clock.SetTimeOfDay(10, 20, 5);
  UpdateTimeLeft(fake.session);
  EXPECT_EQ(DoorSysBytes(c), CrLfLines(With(With(kCanonical, 18, "1500"), 19, "25")));
}

// Line 18 gives line 19's time in seconds once line 19 is written anew; while
// line 19 is unchanged, line 18 stays as the BBS wrote it.
struct SecondsLineCase {
  const char* name;
  const char* line18;
  const char* line19;
  int16_t minutesLeft;
  const char* written18;
  const char* written19;
};

TEST(DoorSysSecondsLine, FollowsTheMinutesWrittenAnew) {
  const SecondsLineCase cases[] = {
      {.name = "TimeGiven",
       .line18 = "3600",
       .line19 = "60",
       .minutesLeft = 63,
       .written18 = "3780",
       .written19 = "63"},
      {.name = "TimeUsed",
       .line18 = "  2259.58",
       .line19 = "37",
       .minutesLeft = 25,
       .written18 = "1500",
       .written19 = "25"},
      {.name = "NoneLeft",
       .line18 = "600",
       .line19 = "10",
       .minutesLeft = 0,
       .written18 = "0",
       .written19 = "0"},
      {.name = "Unchanged",
       .line18 = "3599.5",
       .line19 = "060",
       .minutesLeft = 60,
       .written18 = "3599.5",
       .written19 = "060"},
      {.name = "UnchangedNotSeconds",
       .line18 = "x",
       .line19 = "45",
       .minutesLeft = 45,
       .written18 = "x",
       .written19 = "45"},
  };
  for (const SecondsLineCase& tc : cases) {
    FakeSession fake;
    ASSERT_TRUE(ReadDoorSysAs(fake, CrLfLines(With(With(kCanonical, 18, tc.line18), 19, tc.line19)))
                    .returned())
        << tc.name;
    fake.caller.MinutesLeft = tc.minutesLeft;
    EXPECT_EQ(DoorSysBytes(fake.caller),
              CrLfLines(With(With(kCanonical, 18, tc.written18), 19, tc.written19)))
        << tc.name;
  }
}

// Envy's file after the operator gave five minutes: lines 18 and 19 agree,
// every other byte is Envy's.
TEST(DoorSysSecondsLine, AHostsFileGetsBothTimeLines) {
  const std::string path = testing::SharedPath("dropfiles/DOOR.SYS/envy-host__door.sys");
  FakeSession fake;
  ASSERT_TRUE(testing::RunGetSys(fake, path).returned());
  ASSERT_EQ(fake.caller.MinutesRemaining, 120);
  fake.caller.MinutesLeft = 125;
  std::vector<std::string> lines =
      SplitTextLines(testing::SampleBytes("DOOR.SYS/envy-host__door.sys"), LineEnds::kAny);
  // The sample's two time lines agree before the change, 120 * 60 = 7200; afterwards 125 * 60 =
  // 7500 is expected.
  ASSERT_EQ(lines.at(17), "7200");
  EXPECT_EQ(DoorSysBytes(fake.caller), CrLfLines(With(With(lines, 18, "7500"), 19, "125")));
}

TEST_F(DoorSysTest, WriterStripsLeadingBlanksOfTheConferenceArea) {
  c.ConferenceArea = "  7 ";
  EXPECT_EQ(DoorSysLinesOf(c)[23], "7 ");
}

}  // namespace
}  // namespace tarvo
