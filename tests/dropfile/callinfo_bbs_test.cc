// CALLINFO.BBS: the speed codes both ways, the port and local rules, the
// derived log-on time and date, the refusal of a short file, the round trip.
#include "dropfile/callinfo_bbs.h"

#include <gtest/gtest.h>

#include "line_file_fixture.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// Pairs the reader with the writer, so the rewrite helpers can take a file through both.
const WrittenFormat kCallinfo{ReadCallinfoBbs, CallinfoBbsBytes};

// A 36-line file as a BBS writes it for a remote caller on COM2 at 9600.
std::vector<std::string> CallinfoLines() {
  // The index of an entry is one less than its line number in the file; the rows of three are just
  // layout. The city is one entry that holds a comma.
  return {"JOHN SMITH", "3",        "SPRINGFIELD, IL",
          "30",         "45",       "COLOR",
          "SECRET",     "17",       "12",
          "NOPE",       "10:15",    "1,2,3",
          "2",          "1024",     "100",
          "5",          "555-1234", "12/31/93 10:15",
          "Y",          "Z",        "01/02/94",
          "42",         "24",       "X",
          "7",          "9",        "Y",
          "REMOTE",     "COM2",     "01/01/60",
          "19200",      "E",        "V.42BIS/MNP",
          "N",          "3",        "L36"};
}

// The three lines that settle the speed and port together, and what the reader must make of them.
struct SpeedCase {
  const char* name;
  const char* line2;
  const char* line28;
  const char* line29;
  const char* connectSpeed;
  int16_t comPort;
};

class CallinfoSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(CallinfoSpeed, FromCodeAndPort) {
  const SpeedCase& p = GetParam();
  std::vector<std::string> lines = CallinfoLines();
  lines[1] = p.line2;
  lines[27] = p.line28;
  lines[28] = p.line29;
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "CALLINFO.BBS", lines, ReadCallinfoBbs).returned());
  EXPECT_EQ(fake.caller.ConnectSpeed, p.connectSpeed);
  EXPECT_EQ(fake.caller.ComPort, p.comPort);
}

INSTANTIATE_TEST_SUITE_P(
    Lines2And28And29, CallinfoSpeed,
    ::testing::Values(SpeedCase{"Code0", "0", "", "COM1", "2400", 1},
                      SpeedCase{"Code1", "1", "", "COM1", "300", 1},
                      SpeedCase{"Code2", "2", "", "COM1", "1200", 1},
                      SpeedCase{"Code3", "3", "", "COM1", "9600", 1},
                      SpeedCase{"Code4", "4", "", "COM1", "19200", 1},
                      SpeedCase{"Code5", "5", "", "COM1", "LOCAL", 1},
                      SpeedCase{"UnknownCodeIsTheText", "6", "", "COM3", "6", 3},
                      SpeedCase{"ColonAccepted", "3", "", "COM2:", "9600", 2},
                      SpeedCase{"Com4", "3", "", "COM4", "9600", 4},
                      SpeedCase{"Com0IsLocal", "3", "", "COM0", "LOCAL", 0},
                      SpeedCase{"NoPortIsLocal", "3", "", "", "LOCAL", 0},
                      SpeedCase{"Line28LocalInAnyCase", "3", "local", "COM2", "LOCAL", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CallinfoBbs, ReadsEveryLine) {
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "CALLINFO.BBS", CallinfoLines(), ReadCallinfoBbs).returned());
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kCallinfoBbs);
  EXPECT_EQ(c.UserName, "JOHN SMITH");
  EXPECT_EQ(c.City, "SPRINGFIELD, IL");
  EXPECT_EQ(c.SecurityLevel, 30);
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.Password, "SECRET");
  EXPECT_EQ(c.UserRecordNumber, 17);
  EXPECT_EQ(c.MinutesUsed, 12);
  EXPECT_EQ(c.LogonTime, "10:15");
  // Worked out from the log-on time: 10 * 60 + 15 = 615 minutes after midnight.
  EXPECT_EQ(c.LogonMinute, 615);
  EXPECT_EQ(c.LastCallDate, "12-31-93");
  EXPECT_EQ(c.FilesToday, 2);
  EXPECT_EQ(c.DailyKbLimit, 1024);
  EXPECT_EQ(c.KbDownloadedToday, 100);
  EXPECT_EQ(c.callinfo.Line16, 5);
  EXPECT_EQ(c.HomePhone, "555-1234");
  EXPECT_EQ(c.TimesOn, 42);
  EXPECT_EQ(c.PageLength, 24);
  EXPECT_EQ(c.Uploads, 7);
  EXPECT_EQ(c.Downloads, 9);
  EXPECT_EQ(c.BirthDate, "01/01/60");
  EXPECT_EQ(c.DteSpeed, "19200");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.callinfo.Line36, "L36");
  EXPECT_TRUE(c.LocalDisplay);
}

TEST(CallinfoBbs, LineRules) {
  // Each rule gives a line number counted from 1, the text to put there and what must then hold.
  // The date is cut by length and not at the blank: "1/2/94 10:15" leaves "1/2/94 1", hence the
  // odd "1-2-94 1". The time 9:05 is 9 * 60 + 5 = 545 minutes.
  const LineRule rules[] = {
      {"colour only for COLOR exactly", 6, "color", [](auto& c) { return !c.ColorMode; }},
      {"no MNP, no error correction", 33, "V.32BIS", [](auto& c) { return !c.ErrorCorrected; }},
      {"empty node is 1", 35, "", [](auto& c) { return c.NodeNumber == 1; }},
      {"node 0 is 1", 35, "0", [](auto& c) { return c.NodeNumber == 1; }},
      {"log-on time without leading zero", 11, "9:05",
       [](auto& c) { return c.LogonTime == "9:05" && c.LogonMinute == 545; }},
      {"date cut at 8 characters", 18, "1/2/94 10:15",
       [](auto& c) { return c.LastCallDate == "1-2-94 1"; }},
  };
  ExpectLineRules(CallinfoLines(), "CALLINFO.BBS", ReadCallinfoBbs, rules);
}

// A file of two lines ends the program by way of the refusal, not as a fault: one bell, a message
// in colour 12 at the top left, and a wait on the fake clock so that the operator can read it.
TEST(CallinfoBbs, ShortFileIsRefusedAfterThreeSeconds) {
  FakeSession fake;
  Outcome out = ReadBytesAs(fake, "CALLINFO.BBS", "JOHN\r\n3\r\n", ReadCallinfoBbs);
  ASSERT_TRUE(out.programEnded());
  VtermScreen screen;
  screen.Feed(out.console);
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(screen.Text(1, 1, 14), "Error reading ");
  EXPECT_EQ(screen.CellAt(1, 1).fg, 12);
  EXPECT_EQ(fake.clock.sleptMs(), 3000);
}

TEST(CallinfoBbs, LocalKeyEndsTheRefusalsWaitEarly) {
  FakeSession fake;
  // The hook runs as the fake clock sleeps and presses the key when the total stands at exactly
  // 1000 ms. The wait must therefore sleep in steps that reach that total, and look for a key
  // after each of them.
  fake.clock.onSleep = [&] {
    if (fake.clock.sleptMs() == 1000) fake.console.Press(" ");
  };
  ASSERT_TRUE(ReadBytesAs(fake, "CALLINFO.BBS", "JOHN", ReadCallinfoBbs).programEnded());
  EXPECT_EQ(fake.clock.sleptMs(), 1000);
}

// The sample has texts in lines that set no checked field, such as "NOPE" and "1,2,3", so equality
// also shows that the writer keeps those lines.
TEST(CallinfoBbs, RewrittenAtOnceIsTheSameFile) {
  const std::string bytes = CrLfLines(CallinfoLines());
  EXPECT_EQ(RewriteAtOnce("CALLINFO.BBS", kCallinfo, bytes), bytes);
}

// A host that writes 31 lines, LF only, for a local caller: the lines it
// wrote come back as written (line 2's code too: the door changed no speed),
// ended by CR LF; the lines it left out are added, line 35's node as 1.
TEST(CallinfoBbs, ShortLocalFileIsWrittenWhole) {
  std::vector<std::string> lines = CallinfoLines();
  lines.resize(31);
  lines[1] = "0";
  lines[28] = "";
  std::vector<std::string> expected = lines;
  expected.resize(36);
  expected[34] = "1";
  EXPECT_EQ(RewriteAtOnce("CALLINFO.BBS", kCallinfo, LfLines(lines)), CrLfLines(expected));
}

TEST(CallinfoBbs, WriterPutsTheTimeFiguresBack) {
  std::string written =
      RewriteAfter("CALLINFO.BBS", kCallinfo, CrLfLines(CallinfoLines()), [](CallerRecord& c) {
        c.MinutesLeft = -2;
        c.MinutesUsed = 20;
        c.ConnectSpeed = "14400";
      });
  std::vector<std::string> expected = CallinfoLines();
  expected[1] = "14400";
  expected[4] = "-2";
  expected[8] = "20";
  EXPECT_EQ(written, CrLfLines(expected));
}

}  // namespace
}  // namespace tarvo::testing
