// SFDOORS.DAT: local mode from the speed's number, TRUE and FALSE switches,
// the log-on time from seconds, the values set before the file is read, and
// the round trip.
#include "dropfile/sfdoors_dat.h"

#include <gtest/gtest.h>

#include "line_file_fixture.h"

namespace tarvo::testing {
namespace {

// Pairs the reader with its writer, so that the rewrite helpers can run both on the same bytes.
const WrittenFormat kSfdoors{ReadSfdoorsDat, SfdoorsDatBytes};

// 32 lines for a remote caller on COM2 at 14400.
std::vector<std::string> SfdoorsLines() {
  return {"12",  "JOHN SMITH", "SECRET", "JOHN", "14400", "2",   "45",       "3",
          "L9",  "TRUE",       "30",     "7",    "9",     "60",  "37980",    "16",
          "L17", "L18",        "L19",    "L20",  "TRUE",  "L22", "L23",      "3",
          "25",  "2",          "0",      "100",  "200",   "300", "555-1234", "SPRINGFIELD, IL"};
}

TEST(SfdoorsDat, ReadsEveryLine) {
  FakeSession fake;
  ASSERT_TRUE(ReadLinesAs(fake, "SFDOORS.DAT", SfdoorsLines(), ReadSfdoorsDat).returned());
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kSfdoorsDat);
  EXPECT_EQ(c.UserRecordNumber, 12);
  EXPECT_EQ(c.UserName, "JOHN SMITH");
  EXPECT_EQ(c.Password, "SECRET");
  EXPECT_EQ(c.FirstName, "JOHN");
  EXPECT_EQ(c.ConnectSpeed, "14400");
  EXPECT_EQ(c.ComPort, 2);
  EXPECT_EQ(c.MinutesRemaining, 45);
  EXPECT_TRUE(c.AnsiDetected);
  EXPECT_TRUE(c.ColorMode);
  EXPECT_EQ(c.SecurityLevel, 30);
  EXPECT_EQ(c.Uploads, 7);
  EXPECT_EQ(c.Downloads, 9);
  EXPECT_EQ(c.DailyTimeLimit, 60);
  EXPECT_EQ(c.LogonTime, "10:33");
  EXPECT_TRUE(c.ErrorCorrected);
  EXPECT_EQ(c.NodeNumber, 3);
  EXPECT_EQ(c.FilesToday, 2);
  EXPECT_EQ(c.KbDownloadedToday, 100);
  EXPECT_EQ(c.KbUploaded, 200);
  EXPECT_EQ(c.KbDownloaded, 300);
  EXPECT_EQ(c.HomePhone, "555-1234");
  EXPECT_EQ(c.City, "SPRINGFIELD, IL");
}

TEST(SfdoorsDat, ValuesTheFileLacksComeFromTheClock) {
  FakeSession fake;
  // The clock has to be set before the read, because the call date and LogonMinute are taken from
  // it while reading.
  fake.clock.Set(2026, 3, 13, 21, 7, 0);
  ASSERT_TRUE(ReadLinesAs(fake, "SFDOORS.DAT", SfdoorsLines(), ReadSfdoorsDat).returned());
  EXPECT_EQ(fake.caller.LastCallDate, "03-13-26");
  EXPECT_EQ(fake.caller.LogonMinute, 21 * 60 + 7);  // line 15 does not replace it
  EXPECT_EQ(fake.caller.TimesOn, 1);
  EXPECT_TRUE(fake.caller.LocalDisplay);
}

TEST(SfdoorsDat, LineRules) {
  auto local = [](const CallerRecord& c) { return c.ConnectSpeed == "LOCAL"; };
  // Rules count lines from 1: 5 is the speed, 10 the ANSI switch, 15 the log-on seconds and 21
  // error correction. Neither part of the log-on time is padded: 36300 seconds are 605 minutes, so
  // 10 hours and 5 minutes read as 10:5.
  const LineRule rules[] = {
      {"speed 0 is local", 5, "0", local},
      {"speed 00 is local", 5, "00", local},
      {"the word LOCAL is local", 5, "LOCAL", local},
      {"empty speed is local", 5, "", local},
      {"ANSI in lower case", 10, "true", [](auto& c) { return c.AnsiDetected && c.ColorMode; }},
      {"no ANSI", 10, "FALSE", [](auto& c) { return !c.AnsiDetected && !c.ColorMode; }},
      {"error correction False", 21, "False", [](auto& c) { return !c.ErrorCorrected; }},
      {"log-on minutes without leading zero", 15, "36300",
       [](auto& c) { return c.LogonTime == "10:5"; }},
      {"log-on at midnight", 15, "0", [](auto& c) { return c.LogonTime == "0:0"; }},
  };
  ExpectLineRules(SfdoorsLines(), "SFDOORS.DAT", ReadSfdoorsDat, rules);
}

TEST(SfdoorsDat, FewerLinesAreNoError) {
  FakeSession fake;
  ASSERT_TRUE(ReadBytesAs(fake, "SFDOORS.DAT", "1\nJOHN\n", ReadSfdoorsDat).returned());
  EXPECT_EQ(fake.caller.UserName, "JOHN");
  EXPECT_EQ(fake.caller.ConnectSpeed, "LOCAL");
}

TEST(SfdoorsDat, RewrittenAtOnceIsTheSameFile) {
  const std::string bytes = CrLfLines(SfdoorsLines());
  EXPECT_EQ(RewriteAtOnce("SFDOORS.DAT", kSfdoors, bytes), bytes);
}

// Rewritten at once, only line 27 changes (the writer sets it to 0); the
// speed and the switch stay as the host wrote them, and an LF file comes
// back with CR LF.
TEST(SfdoorsDat, RewrittenAtOnceSetsOnlyLine27) {
  std::vector<std::string> lines = SfdoorsLines();
  lines[4] = "LOCAL";
  lines[20] = "False";
  lines[26] = "99";
  std::vector<std::string> expected = lines;
  expected[26] = "0";
  EXPECT_EQ(RewriteAtOnce("SFDOORS.DAT", kSfdoors, LfLines(lines)), CrLfLines(expected));
}

TEST(SfdoorsDat, WriterPutsTheMinutesLeftBack) {
  std::string written =
      RewriteAfter("SFDOORS.DAT", kSfdoors, CrLfLines(SfdoorsLines()), [](CallerRecord& c) {
        c.MinutesLeft = 12;
        c.ErrorCorrected = false;
      });
  std::vector<std::string> expected = SfdoorsLines();
  expected[6] = "12";
  expected[20] = "FALSE";
  EXPECT_EQ(written, CrLfLines(expected));
}

}  // namespace
}  // namespace tarvo::testing
