// The configuration file and the door's start: the drop file's path, the line
// opened or not, the screen cleared, and the runs refused at once.
#include "door/door_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "door/configuration.h"
#include "door/dos_check.h"
#include "support/door_setup.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/scoped_env.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// DoorStart for a caller whose DOOR.SYS names this port.
void StartOnPort(FakeSession& fake, const char* port) {
  // DoorStart runs bare here, without RunCaught, so this helper suits runs that are expected to
  // return. A Fault would go straight through to the test.
  DoorSysSetup caller;
  caller.port = port;
  fake.session.commandLine = WriteDoorSetup(MakeTempDir(), caller);
  DoorStart(fake.session);
}

TEST(Configuration, PcbVariablesFillTheDropFilePath) {
  ScopedEnv drive("PCBDRIVE", "C:");
  ScopedEnv dir("PCBDIR", "\\PCB");
  // The values are joined as they stand: "C:" then "\PCB", then the template's own "\PCBOARD.SYS".
  // No separator is added between them.
  EXPECT_EQ(ExpandPcbVariables("%PCBDRIVE%%PCBDIR%\\PCBOARD.SYS"), "C:\\PCB\\PCBOARD.SYS");
  // Only the first of each; an unset variable gives nothing.
  EXPECT_EQ(ExpandPcbVariables("%pcbdir%/%PCBDIR%/X"), "\\PCB/%PCBDIR%/X");
  // A null value unsets the variable, hiding the "\PCB" set above, so just the text after the
  // placeholder is left.
  ScopedEnv noDir("PCBDIR", nullptr);
  EXPECT_EQ(ExpandPcbVariables("%PCBDIR%DOOR.SYS"), "DOOR.SYS");
}

TEST(Configuration, ReadsFourTrimmedLinesAndLeavesTheRestOpen) {
  ScopedEnv dir("PCBDIR", "/srv/Bbs");
  FakeSession fake;
  // Six lines: the four that ReadConfiguration takes, with blanks around some of them to be
  // trimmed, then two more that must still be unread afterwards.
  const std::string path =
      WriteTempFile("door.cfg", "  %PCBDIR%/node1/door.sys \n  My BBS \nSam\n Sysop \n2\n3\n");
  ReadConfiguration(fake.session, path);
  // The text from the file is put in capitals but the variable's value keeps its case, hence "Bbs"
  // beside "NODE1". The open path below keeps the case as written, which matters where file names
  // are case-sensitive.
  EXPECT_EQ(fake.caller.DropFilePath, "/srv/Bbs/NODE1/DOOR.SYS");
  EXPECT_EQ(fake.caller.DropFileOpenPath, "/srv/Bbs/node1/door.sys");
  EXPECT_EQ(fake.caller.BbsName, "My BBS");
  EXPECT_EQ(fake.session.sysopFirstName, "Sam");
  EXPECT_EQ(fake.session.sysopLastName, "Sysop");
  ASSERT_NE(fake.session.config, nullptr);
  // The session keeps the reader, standing at the fifth line. A GTUSER.BBS start takes its port
  // and node from there, so reading a line too many or closing the file would lose them.
  EXPECT_EQ(fake.session.config->ReadLine(), "2");
}

TEST(Configuration, MissingOrShortFileIsAKernelFault) {
  FakeSession fake;
  const std::string dir = MakeTempDir();
  Outcome missing = RunCaught(fake, [&] { ReadConfiguration(fake.session, dir + "/none.cfg"); });
  ASSERT_TRUE(missing.faulted());
  EXPECT_EQ(missing.faultNumber, 53);
  // One line short of the four needed, so the file opens but runs out. That must give a different
  // fault number from the missing file's.
  const std::string shortFile = WriteFile(dir, "short.cfg", CrLfLines({"DOOR.SYS", "BBS", "A"}));
  Outcome three = RunCaught(fake, [&] { ReadConfiguration(fake.session, shortFile); });
  ASSERT_TRUE(three.faulted());
  EXPECT_EQ(three.faultNumber, 62);
}

TEST(DoorStart, NoConfigurationPathEndsAtOnce) {
  FakeSession fake;
  // Blanks alone count as no path at all.
  fake.session.commandLine = "   ";
  Outcome outcome = RunCaught(fake, [&] { DoorStart(fake.session); });
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kStartRefused);
  EXPECT_EQ(outcome.exitCode, 0);
  // The console bytes are replayed through a terminal, so the check is on where the message lands
  // (row 20, column 20, 41 characters) and not on the sequences that put it there.
  VtermScreen screen;
  screen.Feed(outcome.console);
  EXPECT_EQ(screen.Text(20, 20, 41), "No Configuration file has been specified!");
  EXPECT_EQ(screen.bells(), 1);
  // The fake clock adds up the pauses asked for, so the three seconds are checked as a sum.
  EXPECT_EQ(fake.clock.sleptMs(), 3000);
  EXPECT_EQ(fake.line.opens, 0);
}

TEST(DoorStart, OldDosRefusesThroughExitDoor) {
  FakeSession fake;
  // The version is passed in directly, without DoorStart: 2 is refused here, and 3, the lowest
  // that passes, returns at the end of the test.
  Outcome outcome = RunCaught(fake, [&] { RequireDosMajor(fake.session, 2); });
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kStartRefused);
  VtermScreen screen;
  screen.Feed(outcome.console);
  EXPECT_EQ(screen.Text(2, 1, 52), "This program requires the use of DOS 3.x and above!!");
  // No drop file was read, so ExitDoor has none to write.
  EXPECT_NE(outcome.console.find("Error writing System File!!"), std::string::npos);
  // No line was opened in this run, so the exit must neither send to the caller nor close
  // anything.
  EXPECT_TRUE(fake.line.sent.empty());
  EXPECT_EQ(fake.line.closes, 0);
  EXPECT_TRUE(RunCaught(fake, [&] { RequireDosMajor(fake.session, 3); }).returned());
}

TEST(DoorStart, RemoteCallerGetsTheLineAndAClearedScreen) {
  FakeSession fake;
  fake.clock.SetTimeOfDay(10, 15, 30);
  // A leftover value, there to show that DoorStart sets the adjustment back to 0.
  fake.caller.TimeAdjust = 9;
  // The switch after the path gives the IRQ number and must not be taken as part of the file name.
  fake.session.commandLine = WriteDoorSetup(MakeTempDir()) + " /3";
  DoorStart(fake.session);
  const CallerRecord& c = fake.caller;
  EXPECT_EQ(c.DropFileKind, kDoorSys);
  EXPECT_FALSE(c.LocalMode);
  EXPECT_EQ(c.BbsName, "My BBS");
  EXPECT_EQ(fake.session.irqNumber, 3);
  EXPECT_EQ(c.TimeAdjust, 0);
  // Minutes since midnight: 10 * 60 + 15 = 615, the 30 seconds dropped. The last key time below is
  // in seconds and keeps them: 36930.
  EXPECT_EQ(c.DoorStartMinute, 615);
  EXPECT_EQ(fake.session.lastKeyTime, 10 * 3600 + 15 * 60 + 30);
  EXPECT_EQ(c.MinutesLeft, 60);
  EXPECT_EQ(fake.line.opens, 1);
  EXPECT_EQ(fake.line.lastPort, 1);
  EXPECT_EQ(fake.line.lastHandshake, 2);
  EXPECT_TRUE(fake.session.portOpened);
  EXPECT_TRUE(fake.session.carrierEventArmed);
  EXPECT_EQ(fake.line.sent, "\f");  // ANSI is not known yet
  ASSERT_NE(fake.session.config, nullptr);
}

TEST(DoorStart, TimeFiguresAreCurrentWithTheDisplayOff) {
  FakeSession fake;
  fake.clock.SetTimeOfDay(10, 20, 0);
  DoorSysSetup caller;
  caller.localDisplay = false;
  fake.session.commandLine = WriteDoorSetup(MakeTempDir(), caller);
  DoorStart(fake.session);
  // The minutes must be worked out even when no status is drawn; the empty console output shows
  // that nothing was.
  EXPECT_EQ(fake.caller.MinutesLeft, 60);
  EXPECT_TRUE(fake.console.output.empty());
}

TEST(DoorStart, LocalCallerOpensNoLine) {
  FakeSession fake;
  StartOnPort(fake, "COM0:");
  EXPECT_TRUE(fake.caller.LocalMode);
  // Opening the line, arming the carrier event and clearing the caller's screen go together; a
  // local run must do none of them.
  EXPECT_EQ(fake.line.opens, 0);
  EXPECT_FALSE(fake.session.portOpened);
  EXPECT_FALSE(fake.session.carrierEventArmed);
  EXPECT_TRUE(fake.line.sent.empty());
}

// Under a host that runs the door on standard input and output, a drop file
// that reads as local would make the caller the operator; with no console
// named, nobody could operate it at all.
TEST(DoorStart, LocalRunWithoutAConsoleIsRefusedAtOnceWithTheFix) {
  // A port name without its colon, or with other bytes after the number, is refused just as COM0:
  // is.
  for (const char* port : {"COM1", "COM0:", "COM0", "COM1\x1b]0;x\a"}) {
    const std::string dir = MakeTempDir();
    // SORREL.ERR is read back from this directory below, so the change of directory has to come
    // before DoorStart.
    ScopedChdir inDir(dir);
    FakeSession fake;
    fake.console.present = false;
    DoorSysSetup caller;
    caller.port = port;
    fake.session.commandLine = WriteDoorSetup(dir, caller);
    const Outcome outcome = RunCaught(fake, [&] { DoorStart(fake.session); });
    ASSERT_TRUE(outcome.programEnded()) << port;
    EXPECT_EQ(outcome.reason, EndReason::kStartRefused);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(fake.line.opens, 0);
    EXPECT_EQ(fake.line.sent, "");
    EXPECT_EQ(fake.clock.sleptMs(), 0) << "refused at once";
    // The same quoted text is looked for on standard error and in the log, so both name the drop
    // file line at fault.
    const std::string said = "DOOR.SYS line 1 " + Quoted(port);
    const std::string errors = fake.errors.str();
    EXPECT_TRUE(errors.starts_with("tarvo: ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    for (const std::string& part :
         {said, std::string("DOOR_LINE=stdio"), std::string("DOOR_LINE=fd:N"),
          std::string("DOOR_CONSOLE=tty")}) {
      EXPECT_NE(errors.find(part), std::string::npos) << part << " in " << errors;
    }
    // The last port holds an ESC. It must appear in quoted form, since a raw one would act on the
    // terminal that shows the message.
    EXPECT_EQ(errors.find('\x1b'), std::string::npos);
    const std::string log = ReadFileBytes(dir + "/SORREL.ERR");
    EXPECT_NE(log.find("ERROR #  68 "), std::string::npos) << log;
    EXPECT_NE(log.find(said), std::string::npos) << log;
  }
}

TEST(DoorStart, LocalRunWithAConsoleGoesOn) {
  FakeSession fake;
  StartOnPort(fake, "COM0:");
  EXPECT_EQ(fake.errors.str(), "");
  EXPECT_NE(fake.console.output, "");
}

// A host on standard input and output that forgot DOOR_LINE, with the
// console on a socket: the run goes on as the operator's (someone may attach),
// but the sysop is told at once why a caller would see nothing.
TEST(DoorStart, LocalRunWhoseOnlyConsoleIsASocketSaysSoWithTheFix) {
  const std::string dir = MakeTempDir();
  ScopedChdir inDir(dir);
  ScopedEnv console("DOOR_CONSOLE", "socket:/run/tarvo/");
  FakeSession fake;
  DoorSysSetup caller;
  caller.port = "COM0:";
  fake.session.commandLine = WriteDoorSetup(dir, caller);
  DoorStart(fake.session);
  EXPECT_TRUE(fake.caller.LocalMode);
  const std::string errors = fake.errors.str();
  EXPECT_TRUE(errors.starts_with("tarvo: ")) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  const std::string log = ReadFileBytes(dir + "/SORREL.ERR");
  // One line in the log as well as one on standard error, and the loop below wants each part in
  // both.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  for (const std::string& part :
       {std::string("local run"), std::string("DOOR.SYS line 1 \"COM0:\""),
        std::string("DOOR_LINE=stdio")}) {
    EXPECT_NE(errors.find(part), std::string::npos) << part << " in " << errors;
    EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
  }
}

// A line the door cannot use ends the run with a fault report on the local
// screen; a host with no local screen finds it on standard error too, unless
// that is the caller's line.
TEST(DoorStart, ALineThatCannotBeOpenedIsToldOnStandardErrorToo) {
  for (const bool errorsReachCaller : {false, true}) {
    FakeSession fake;
    fake.line.openFails = true;
    fake.session.errorsReachCaller = errorsReachCaller;
    fake.session.commandLine = WriteDoorSetup(MakeTempDir());
    // The fault leaves DoorStart even though its text has been written out; reporting it does not
    // swallow it.
    EXPECT_THROW(DoorStart(fake.session), Fault);
    EXPECT_EQ(fake.errors.str(), errorsReachCaller ? "" : "tarvo: COM1: cannot open the line\n");
  }
}

TEST(DoorStart, HostNamedLineMakesALocalPortRemote) {
  ScopedEnv line("DOOR_LINE", "stdio");
  FakeSession fake;
  StartOnPort(fake, "COM0:");
  EXPECT_FALSE(fake.caller.LocalMode);
  EXPECT_EQ(fake.caller.ComPort, 0);  // the drop file's value is written back as it was
  // The record keeps port 0, yet the line is opened as port 1, so the number used for opening is
  // not simply the record's.
  EXPECT_EQ(fake.line.lastPort, 1);
  EXPECT_TRUE(fake.session.carrierEventArmed);
}

TEST(DoorStart, GtuserPortAndNodeComeFromTheConfiguration) {
  const std::string dir = MakeTempDir();
  WriteFile(dir, "GTUSER.BBS", "A John Smith x 19200,2400 ANSI 01/01/95 60 45 x 09:50\r\n");
  // The fifth and sixth configuration lines are port and node, in that order: "2", "3" give port 2
  // and node 3. With both lines absent each falls back to 1.
  for (const auto& [extra, port, node] :
       {std::tuple{std::vector<std::string>{"2", "3"}, 2, 3}, {{}, 1, 1}}) {
    std::vector<std::string> lines = {dir + "/GTUSER.BBS", "BBS", "A", "B"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    FakeSession fake;
    fake.session.commandLine = WriteFile(dir, "door.cfg", CrLfLines(lines));
    DoorStart(fake.session);
    EXPECT_EQ(fake.caller.NodeNumber, node);
    EXPECT_EQ(fake.line.lastPort, port);
  }
}

TEST(DoorStart, UnknownDropFileNameOpensNoLine) {
  FakeSession fake;
  const std::string dir = MakeTempDir();
  // CALLER.TXT is not created: the run is expected to end over its name, before any line is
  // opened, so the error shows on the console alone.
  fake.session.commandLine =
      WriteFile(dir, "door.cfg", CrLfLines({dir + "/CALLER.TXT", "BBS", "A", "B"}));
  Outcome outcome = RunCaught(fake, [&] { DoorStart(fake.session); });
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_NE(outcome.console.find("Configuration error!"), std::string::npos);
  EXPECT_EQ(fake.line.opens, 0);
  EXPECT_TRUE(fake.line.sent.empty());
}

}  // namespace
}  // namespace tarvo::testing
