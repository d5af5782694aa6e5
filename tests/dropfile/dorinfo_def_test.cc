// DORINFOx.DEF: the port and speed rules, the node from the file name, the
// writer's sign positions, and the samples that BBS programs wrote.
#include "dropfile/dorinfo_def.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "base/text_reader.h"
#include "door/getsys.h"
#include "line_file_fixture.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// Checks how the text of a DORINFOx.DEF file becomes a caller record and how that record goes back
// to text. Most reading tests build a base file with DorinfoLines, pass it to ReadDorinfoDef
// through the fixture and look at the record in a FakeSession. The rewriting tests pair that
// reader with DorinfoDefBytes: bytes are read, the record is changed or left alone, and the
// written text is compared with the lines that went in. The sample tests take files from the
// shared folder down both routes, reading them through GetSys. This constant pair is the one
// object the tests share, since each case makes its own session.
const WrittenFormat kDorinfo{ReadDorinfoDef, DorinfoDefBytes};

std::vector<std::string> DorinfoLines(const std::string& port, const std::string& speed,
                                      const std::string& graphics) {
  return {"Planet Zod", "Brian",   "Schulteis",        port,     speed, "0",
          "Jason",      "Kessler", "Port Orchard, WA", graphics, "20",  "35"};
}

// The expected connectSpeed is checked against both ConnectSpeed and DteSpeed, because this format
// has one speed line to fill the two.
struct PortCase {
  const char* name;
  const char* port;
  const char* speed;
  int16_t comPort;
  const char* connectSpeed;
};

class DorinfoPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(DorinfoPort, GivesPortAndSpeed) {
  const PortCase& p = GetParam();
  FakeSession fake;
  Outcome out =
      ReadLinesAs(fake, "DORINFO1.DEF", DorinfoLines(p.port, p.speed, "1"), ReadDorinfoDef);
  // Stops here if the reader faulted, as the fields below would then say nothing about the rules.
  ASSERT_TRUE(out.returned()) << out.faultDetail;
  EXPECT_EQ(fake.caller.ComPort, p.comPort);
  EXPECT_EQ(fake.caller.ConnectSpeed, p.connectSpeed);
  EXPECT_EQ(fake.caller.DteSpeed, p.connectSpeed);
}

// The speed is what stands before the first blank, so "38400 BAUD,N,8,1" gives "38400" and a bare
// "9600" is taken whole. COM0 gives LOCAL with port 1, and a port text that is not accepted, such
// as COM5 or com2, also falls back to port 1 but keeps its speed.
INSTANTIATE_TEST_SUITE_P(
    Lines4And5, DorinfoPort,
    ::testing::Values(PortCase{"Com0IsLocal", "COM0", "0 BAUD,N,8,1", 1, "LOCAL"},
                      PortCase{"Com2", "COM2", "38400 BAUD,N,8,1", 2, "38400"},
                      PortCase{"Com4", "COM4", "2400 BAUD,N,8,1", 4, "2400"},
                      PortCase{"Com5IsPort1", "COM5", "2400 BAUD,N,8,1", 1, "2400"},
                      PortCase{"ColonAccepted", "COM2:", "2400 BAUD,N,8,1", 2, "2400"},
                      PortCase{"BareRateIsTheSpeed", "COM1", "9600", 1, "9600"},
                      PortCase{"EmptySpeed", "COM1", "", 1, ""},
                      PortCase{"LowerCaseComIsNoPort", "com2", "2400 BAUD,N,8,1", 1, "2400"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DorinfoDef, ColourUnlessGraphicsIsZero) {
  // The first element spells out std::pair because the list's type is deduced from it; the bare
  // braces after it could not supply one. The empty value shows that a blank graphics line still
  // means colour.
  for (auto [graphics, colour] : {std::pair{"0", false}, {"1", true}, {"2", true}, {"", true}}) {
    FakeSession fake;
    ReadLinesAs(fake, "DORINFO1.DEF", DorinfoLines("COM1", "2400 BAUD", graphics), ReadDorinfoDef);
    EXPECT_EQ(fake.caller.ColorMode, colour) << "graphics " << graphics;
  }
}

// The digit before the extension is the node, in either letter case. No digit, a letter or 0 gives
// node 1.
TEST(DorinfoDef, NodeFromTheFileName) {
  for (auto [name, node] : {std::pair{"DORINFO3.DEF", 3},
                            {"DORINFO.DEF", 1},
                            {"dorinfo9.def", 9},
                            {"DORINFOA.DEF", 1},
                            {"DORINFO0.DEF", 1}}) {
    FakeSession fake;
    ReadLinesAs(fake, name, DorinfoLines("COM1", "2400 BAUD", "1"), ReadDorinfoDef);
    EXPECT_EQ(fake.caller.NodeNumber, node) << name;
  }
}

TEST(DorinfoDef, ReadsTheCallerAndTheValuesTheFileLacks) {
  FakeSession fake;
  // The file holds no log-on time, so it comes from the clock: 09:05:30 gives "09:05" with the
  // seconds dropped, and minute 9 * 60 + 5 = 545.
  fake.clock.SetTimeOfDay(9, 5, 30);
  ReadLinesAs(fake, "DORINFO2.DEF", DorinfoLines("COM2", "38400 BAUD,N,8,1", "1"), ReadDorinfoDef);
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kDorinfoDef);
  EXPECT_EQ(c.DropBbsName, "Planet Zod");
  EXPECT_EQ(c.dorinfo.SysopFirst, "Brian");
  EXPECT_EQ(c.dorinfo.SysopLast, "Schulteis");
  EXPECT_EQ(c.UserName, "Jason Kessler");
  EXPECT_EQ(c.FirstName, "Jason");
  EXPECT_EQ(c.LastName, "Kessler");
  EXPECT_EQ(c.City, "Port Orchard, WA");
  EXPECT_EQ(c.SecurityLevel, 20);
  EXPECT_EQ(c.MinutesRemaining, 35);
  EXPECT_EQ(c.NodeNumber, 2);
  EXPECT_TRUE(c.LocalDisplay);
  EXPECT_EQ(c.LogonTime, "09:05");
  EXPECT_EQ(c.LogonMinute, 545);
  EXPECT_EQ(c.TimesOn, 1);
  EXPECT_EQ(c.LastCallDate, "01-01-80");
}

TEST(DorinfoDef, FewerLinesAreEmptyAndMissingMinutesAreZero) {
  FakeSession fake;
  Outcome out =
      ReadBytesAs(fake, "DORINFO1.DEF", "My BBS\nSysop\nName\nCOM1\n2400 BAUD\n", ReadDorinfoDef);
  ASSERT_TRUE(out.returned());
  EXPECT_EQ(fake.caller.UserName, " ");
  EXPECT_EQ(fake.caller.MinutesRemaining, 0);
  EXPECT_EQ(fake.caller.ConnectSpeed, "2400");
}

TEST(DorinfoDef, FileShorterThan12BytesIsRefusedInLightRed) {
  FakeSession fake;
  // Three lines of 3 bytes make 9, below the minimum. The refusal ends the program with exit code
  // 0 instead of raising a fault, so the message is checked on the emulated screen.
  Outcome out = ReadBytesAs(fake, "DORINFO1.DEF", "A\r\nB\r\nC\r\n", ReadDorinfoDef);
  ASSERT_TRUE(out.programEnded());
  EXPECT_EQ(out.exitCode, 0);
  VtermScreen screen;
  screen.Feed(out.console);
  EXPECT_EQ(screen.bells(), 1);
  const std::string expected = "Error reading " + fake.caller.DropFilePath;
  EXPECT_EQ(screen.Text(1, 1, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(screen.CellAt(1, 1).fg, 12);
  EXPECT_EQ(fake.clock.sleptMs(), 0);
}

TEST(DorinfoDef, WriterUsesSignPositionAndPutsCom0BackWhenLocal) {
  std::string written =
      RewriteAfter("DORINFO1.DEF", kDorinfo, CrLfLines(DorinfoLines("COM0", "0 BAUD", "1")),
                   [](CallerRecord& c) {
                     EXPECT_TRUE(c.LocalMode);
                     c.ComPortText = "COM3";  // local mode alone decides line 4
                     c.MinutesLeft = 30;
                     c.SecurityLevel = -3;
                   });
  std::vector<std::string> lines = DorinfoLines("COM0", "0 BAUD", "1");
  lines[10] = "-3";
  // A number that is not negative gets a blank where the sign would stand, so 30 becomes " 30"
  // while -3 above fills that place with its minus. The minutes come from MinutesLeft, not from
  // the MinutesRemaining that was read.
  lines[11] = " 30";
  EXPECT_EQ(written, CrLfLines(lines));
}

// A run that is local by its speed line keeps the port line the BBS wrote:
// the door never changes the port.
TEST(DorinfoDef, APortLineTheDoorLeftAloneGoesBackAsRead) {
  struct Case {
    const char* port;
    const char* speed;
  };
  const Case cases[] = {
      {.port = "COM1", .speed = "LOCAL"},
      {.port = "COM3", .speed = "LOCAL BAUD,N,8,1"},
      {.port = "COM0:", .speed = "0 BAUD,N,8,1"},
  };
  for (const Case& tc : cases) {
    std::vector<std::string> lines = DorinfoLines(tc.port, tc.speed, "1");
    const std::string written =
        RewriteAfter("DORINFO1.DEF", kDorinfo, CrLfLines(lines), [&](CallerRecord& c) {
          EXPECT_TRUE(c.LocalMode) << tc.port;
          c.MinutesLeft = 30;
        });
    // The minutes are the one line expected to differ; the colon of "COM0:" and the text after
    // LOCAL must survive.
    lines[11] = " 30";
    EXPECT_EQ(written, CrLfLines(lines)) << tc.port << " " << tc.speed;
  }
}

// Rewritten at once, the file comes back as the host wrote it, line 13 and
// the numbers without a sign position too; a level the door changes goes
// back with one.
TEST(DorinfoDef, WhatTheDoorLeftAloneComesBackAsWritten) {
  std::vector<std::string> lines = DorinfoLines("COM1", "2400 BAUD,N,8,1", "1");
  lines.push_back("-1");
  EXPECT_EQ(RewriteAtOnce("DORINFO1.DEF", kDorinfo, CrLfLines(lines)), CrLfLines(lines));
  lines.back() = "";
  EXPECT_EQ(RewriteAtOnce("DORINFO1.DEF", kDorinfo, CrLfLines(lines)), CrLfLines(lines));
  std::vector<std::string> expected = lines;
  expected[10] = " 25";
  EXPECT_EQ(RewriteAfter("DORINFO1.DEF", kDorinfo, CrLfLines(lines),
                         [](CallerRecord& c) { c.SecurityLevel = 25; }),
            CrLfLines(expected));
}

// The security level needs 32 bits: one sample holds 65535, which an int16_t cannot.
struct Sample {
  const char* file;
  const char* userName;
  int16_t comPort;
  const char* connectSpeed;
  int32_t security;
  int16_t minutes;
  bool colour;
};

class DorinfoSample : public ::testing::TestWithParam<Sample> {};

TEST_P(DorinfoSample, ReadsAsTheSysopExpects) {
  const Sample& p = GetParam();
  FakeSession fake;
  SetDropFile(fake, SharedPath(std::string("dropfiles/DORINFOx.DEF/") + p.file));
  // Goes through GetSys rather than the reader alone, so the format must also be recognised from
  // the file's path.
  Outcome out = RunCaught(fake, [&] { GetSys(fake.session); });
  ASSERT_TRUE(out.returned()) << out.faultDetail;
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kDorinfoDef);
  EXPECT_EQ(c.UserName, p.userName);
  EXPECT_EQ(c.ComPort, p.comPort);
  EXPECT_EQ(c.ConnectSpeed, p.connectSpeed);
  EXPECT_EQ(c.LocalMode, std::string(p.connectSpeed) == "LOCAL");
  EXPECT_EQ(c.SecurityLevel, p.security);
  EXPECT_EQ(c.MinutesRemaining, p.minutes);
  EXPECT_EQ(c.ColorMode, p.colour);
  EXPECT_EQ(c.NodeNumber, 1);
}

// Rewritten at once, a sample keeps every line as written, each ended by CR
// LF; one shorter than 12 lines gains the lines it lacks after them.
TEST_P(DorinfoSample, RewrittenAtOnceChangesOnlyWhatTheWriterDoes) {
  const std::string relative = std::string("DORINFOx.DEF/") + GetParam().file;
  const std::vector<std::string> lines = SplitTextLines(SampleBytes(relative), LineEnds::kAny);
  const std::string written = RewriteAtOnce("DORINFO1.DEF", kDorinfo, SampleBytes(relative));
  const std::string kept = CrLfLines(lines);
  // Compares just the front of the output, which leaves room for lines added to a short sample.
  // From twelve lines up, the equal size below makes the match exact.
  EXPECT_EQ(written.substr(0, kept.size()), kept);
  if (lines.size() >= 12) {
    EXPECT_EQ(written.size(), kept.size());
  }
}

// User names are compared untrimmed: "anubis " and "Sysop1 " keep the joining blank after an empty
// last name. Test names come from the part before "__", so that part must differ between samples.
INSTANTIATE_TEST_SUITE_P(
    SharedFolder, DorinfoSample,
    ::testing::Values(
        Sample{"jezebel__DORINFO1.DEF", "Jason Kessler", 2, "38400", 10, 60, true},
        Sample{"sonic-bbs__dorinfo1.def", "anubis ", 2, "2400", 0, 19, true},
        Sample{"opendoors-sample__DORINFO1.DEF", "TEST USER", 1, "LOCAL", 10, 60, true},
        Sample{"gamesrv-amb4031__dorinfo1.def", "Sysop1 ", 1, "LOCAL", 10, 60, true},
        Sample{"openolms-ra__DORINFO1.DEF", "PETE ROCCA", 1, "LOCAL", 65535, 599, true},
        Sample{"esterian-conquest__DORINFO1.DEF", "HANNIBAL Player", 1, "19200", 100, 9000, true},
        Sample{"esterian-conquest-v15__DORINFO1.DEF", "0 0", 1, "1", 0, 0, true}),
    [](const auto& info) { return SampleTestName(info.param.file); });

}  // namespace
}  // namespace tarvo::testing
