// tarvo-dropfile run as a sysop runs it: the built binary on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "e2e/harness.h"
#include "support/dropfile_fixture.h"
#include "support/pcboard_samples.h"
#include "support/pty_pair.h"

namespace tarvo {
namespace {

using testing::ReadFileBytes;

using testing::CrLfLines;
using testing::MakeTempDir;
using testing::SharedPath;
using testing::WriteFile;

struct InspectorRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the inspector with the arguments, under libfaketime when a clock is
// given (a fixed time, or a start with a speed-up for the waits), with the
// door's variables as given ("DOOR_LINE=stdio ...") and no others, in a
// session of its own with no controlling terminal. The library
// is preloaded directly: the faketime command's semaphore, named after its
// process number, is refused when a killed run left one of that number.
InspectorRun Inspect(const std::string& args, const std::string& fakeTime = "",
                     const std::string& doorVariables = "") {
  std::string dir = MakeTempDir();
  std::string command =
      "env -u DOOR_LINE -u DOOR_COM1 -u DOOR_CONSOLE -u DOOR_SOCKET_FD -u DOOR_CHARSET " +
      doorVariables + " ";
  if (!fakeTime.empty()) {
    command += "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + testing::FakeTimeLibrary() +
               " FAKETIME='" + fakeTime + "' FAKETIME_NO_CACHE=1 ";
  }
  command += "setsid -w " + testing::ProgramPath("tarvo-dropfile", TARVO_DROPFILE_EXE) + " " +
             args + " >" + dir + "/out 2>" + dir + "/err";
  int status = std::system(command.c_str());
  InspectorRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFileBytes(dir + "/out");
  run.err = ReadFileBytes(dir + "/err");
  return run;
}

bool Shows(const InspectorRun& run, const std::string& line) {
  return run.out.find(line + "\n") != std::string::npos;
}

TEST(DropfileInspector, PrintsTheFieldsTheReaderSet) {
  std::string path = WriteFile(MakeTempDir(), "door.sys", CrLfLines(testing::SampleDoorSysLines()));
  InspectorRun run = Inspect(path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line :
       {"DropFileKind: 3 (DOOR.SYS)", "ComPort: 2", "ConnectSpeed: 19200", "UserName: RICK GREER",
        "FirstName: RICK", "LocalDisplay: true", "PageBell: true", "MinutesRemaining: 126",
        "LogonMinute: 872", "LastCallDate: 03-14-88", "MessagesLeft: 10283"}) {
    EXPECT_TRUE(Shows(run, line)) << line << "\n" << run.out;
  }
  // The file's fields at their defaults are shown too; fields the reader
  // left alone are not.
  EXPECT_TRUE(Shows(run, "PrinterOn: false")) << run.out;
  EXPECT_TRUE(Shows(run, "LocalMode: false")) << run.out;
  EXPECT_EQ(run.out.find("LastName:"), std::string::npos);
  EXPECT_EQ(run.out.find("CursorRow:"), std::string::npos);
}

TEST(DropfileInspector, ReadsLfOnlyLowerCaseAndPaddedFiles) {
  std::vector<std::string> lines = testing::SampleDoorSysLines();
  lines[1] = "  2400  ";
  lines[5] = "y";
  lines[9] = "  ann lee   ";
  lines[19] = "gr";
  std::string lf;
  for (const auto& line : lines) lf += line + "\n";
  InspectorRun run = Inspect(WriteFile(MakeTempDir(), "DOOR.SYS", lf));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"ConnectSpeed: 2400", "UserName: ann lee", "FirstName: ann",
                           "GraphicsText: gr", "MessagesLeft: 10283"}) {
    EXPECT_TRUE(Shows(run, line)) << line << "\n" << run.out;
  }
  EXPECT_TRUE(Shows(run, "LocalDisplay: false"));  // "y" is not "Y"
  EXPECT_TRUE(Shows(run, "ColorMode: false"));     // "gr" is not "GR"
}

// After the fields, what the door would do with the file here; the file's
// bytes never reach the sysop's terminal as controls.
TEST(DropfileInspector, SaysWhatTheDoorWouldDoAndPrintsNoControlBytes) {
  std::vector<std::string> lines = testing::SampleDoorSysLines();
  lines[0] = "COM1";
  lines[9] =
      "EVE\x1b]52;c;SGk=\a\x9b"
      "2J";
  const std::string path = WriteFile(MakeTempDir(), "DOOR.SYS", CrLfLines(lines));
  const std::string sockets = MakeTempDir();
  const testing::PtyPair terminal;
  const std::string console = "DOOR_CONSOLE=" + terminal.slavePath;
  struct Environment {
    std::string variables;
    std::string line;
    std::string console;
    std::string refusal;
    std::string warning = "Warning: none";
    int exitCode = 0;
    std::string localMode = "LocalMode: true";
  } const kEnvironments[] = {
      {.variables = "",
       .line = "Line: none, a local run (DOOR.SYS line 1 \"COM1\")",
       .console = "Console: none (DOOR_CONSOLE unset)",
       .refusal = "Refusal: the drop file says this is a local run",
       .exitCode = 1},
      {.variables = console,
       .line = "Line: none, a local run (DOOR.SYS line 1 \"COM1\")",
       .console = "Console: " + terminal.slavePath + " (" + console + ")",
       .refusal = "Refusal: none"},
      // Run from a shell with no terminal, tty is no console.
      {.variables = "DOOR_CONSOLE=tty",
       .line = "Line: none, a local run (DOOR.SYS line 1 \"COM1\")",
       .console = "Console: none, DOOR_CONSOLE=tty: the door has no controlling terminal "
                  "(DOOR_CONSOLE=tty)",
       .refusal = "Refusal: the drop file says this is a local run",
       .exitCode = 1},
      {.variables = "DOOR_LINE=stdio",
       .line = "Line: stdio (DOOR_LINE)",
       .console = "Console: none (DOOR_CONSOLE unset)",
       .refusal = "Refusal: none",
       .localMode = "LocalMode: false"},
      {.variables = "DOOR_LINE=fd:9",
       .line = "Line: fd:9 (DOOR_LINE)",
       .console = "Console: none (DOOR_CONSOLE unset)",
       .refusal = "Refusal: DOOR_LINE: descriptor 9 was not open when the door started",
       .exitCode = 1,
       .localMode = "LocalMode: false"},
      // A stdio host's wrapper that forgot DOOR_LINE: nobody refuses, but the
      // caller would wait at a blank screen for an operator.
      {.variables = "DOOR_CONSOLE=socket:" + sockets + "/",
       .line = "Line: none, a local run (DOOR.SYS line 1 \"COM1\")",
       .console = "Console: socket " + sockets + "/ (DOOR_CONSOLE=socket:" + sockets + "/)",
       .refusal = "Refusal: none",
       .warning = "Warning: the drop file says this is a local run (DOOR.SYS line 1 \"COM1\") "
                  "and its only console is a socket"},
  };
  for (const Environment& e : kEnvironments) {
    SCOPED_TRACE(e.variables);
    const InspectorRun run = Inspect(path, "", e.variables);
    EXPECT_EQ(run.exitCode, e.exitCode) << run.err;
    for (const std::string& line : {e.line, e.console, e.localMode}) {
      EXPECT_TRUE(Shows(run, line)) << line << "\n" << run.out;
    }
    EXPECT_NE(run.out.find(std::string("\n") + e.refusal), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("\n") + e.warning), std::string::npos) << run.out;
    EXPECT_TRUE(Shows(run, "UserName: EVE\\x1b]52;c;SGk=\\x07\\x9b2J")) << run.out;
    EXPECT_EQ(run.out.find_first_not_of(
                  "\n !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                  "abcdefghijklmnopqrstuvwxyz{|}~"),
              std::string::npos)
        << "only printable text";
  }
  // And the caller's character set the door would use.
  EXPECT_TRUE(Shows(Inspect(path, "", "DOOR_LINE=stdio"),
                    "Charset: found out by the ANSI test (DOOR_CHARSET unset)"));
  EXPECT_TRUE(Shows(Inspect(path, "", "DOOR_LINE=stdio DOOR_CHARSET=utf-8"),
                    "Charset: utf-8 (DOOR_CHARSET=utf-8)"));
}

// A console socket folder the door could not listen in is named on the
// Console: line as the door names it, and the door would run without the
// console: a local run is then refused.
TEST(DropfileInspector, NamesAConsoleFolderTheDoorCouldNotUse) {
  const std::string dir = MakeTempDir();
  std::vector<std::string> lines = testing::SampleDoorSysLines();  // node 3
  const std::string remote = WriteFile(dir, "DOOR.SYS", CrLfLines(lines));
  lines[0] = "COM0:";
  const std::string local = WriteFile(MakeTempDir(), "DOOR.SYS", CrLfLines(lines));
  const std::string gone = dir + "/gone/";
  const std::string plain = WriteFile(dir, "plain", "") + "/";
  struct Case {
    std::string path;
    std::string variables;
    std::string console;
    std::string refusal;
  } const cases[] = {
      {.path = remote,
       .variables = "DOOR_LINE=stdio DOOR_CONSOLE=socket:" + gone,
       .console = "Console: none, " + gone + "node3.sock: the folder " + dir +
                  "/gone does not exist (DOOR_CONSOLE=socket:" + gone + ")",
       .refusal = "Refusal: none"},
      {.path = remote,
       .variables = "DOOR_LINE=stdio DOOR_CONSOLE=socket:" + plain,
       .console = "Console: none, " + plain + "node3.sock: " + dir +
                  "/plain is not a folder (DOOR_CONSOLE=socket:" + plain + ")",
       .refusal = "Refusal: none"},
      {.path = local,
       .variables = "DOOR_CONSOLE=socket:" + gone,
       .console = "Console: none, " + gone + "node3.sock: the folder " + dir +
                  "/gone does not exist (DOOR_CONSOLE=socket:" + gone + ")",
       .refusal = "Refusal: the drop file says this is a local run"},
      {.path = local,
       .variables = "DOOR_CONSOLE=socket:" + dir + "/",
       .console = "Console: socket " + dir + "/ (DOOR_CONSOLE=socket:" + dir + "/)",
       .refusal = "Refusal: none"},
  };
  for (const Case& tc : cases) {
    const InspectorRun run = Inspect(tc.path, "", tc.variables);
    EXPECT_TRUE(Shows(run, tc.console)) << tc.variables << "\n" << run.out;
    EXPECT_NE(run.out.find("\n" + tc.refusal), std::string::npos) << tc.variables << "\n"
                                                                  << run.out;
  }
}

// The path as the sysop gave it, not as the door matches it, and the kind by
// name; a name of no kind is told with every name the door reads.
TEST(DropfileInspector, NamesThePathAsGivenAndTheKind) {
  const std::string dir = MakeTempDir() + "/Node1";
  std::filesystem::create_directory(dir);
  const std::string path = dir + "/door32.sys";
  std::filesystem::copy_file(SharedPath("dropfiles/DOOR32.SYS/envy-host__door32.sys"), path);
  const InspectorRun run = Inspect(path, "", "DOOR_LINE=stdio");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Shows(run, "DropFileOpenPath: " + path)) << run.out;
  EXPECT_EQ(run.out.find(UpperCase(path)), std::string::npos) << run.out;
  EXPECT_TRUE(Shows(run, "DropFileKind: 10 (DOOR32.SYS)")) << run.out;

  const InspectorRun unknown =
      Inspect(dir + "/EXITINFO.BBS", "@2024-01-01 10:00:00 x100", "DOOR_LINE=stdio");
  EXPECT_NE(unknown.exitCode, 0);
  for (const char* name :
       {"USERS.SYS", "PCBOARD.SYS", "DOOR.SYS", "CALLINFO.BBS", "USERINFO.DAT", "DORINFOx.DEF",
        "SFDOORS.DAT", "CHAIN.TXT", "GTUSER.BBS", "DOOR32.SYS"}) {
    EXPECT_NE(unknown.err.find(name), std::string::npos) << name << "\n" << unknown.err;
  }
}

TEST(DropfileInspector, PrintsTheBinaryRecordInHex) {
  const std::string dir = MakeTempDir();
  WriteFile(dir, "PCBOARD.DAT", testing::PcboardDat(dir + "/USERS"));
  WriteFile(
      dir, "USERS",
      testing::PatternBytes(800, 4) + testing::SampleUserRecord() + testing::PatternBytes(400, 5));
  const std::string pcboard = testing::SamplePcboardSys();
  const InspectorRun run = Inspect(WriteFile(dir, "PCBOARD.SYS", pcboard));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string hex;
  for (const unsigned char c : pcboard) {
    constexpr char kDigits[] = "0123456789abcdef";
    if (!hex.empty()) hex += ' ';
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  EXPECT_TRUE(Shows(run, "PcboardSysBytes: " + hex)) << run.out;
}

TEST(DropfileInspector, RefusesAsTheDoorDoes) {
  std::string dir = MakeTempDir();
  InspectorRun tiny = Inspect(WriteFile(dir, "DOOR.SYS", "COM1:\r\n0\r\n"));
  EXPECT_NE(tiny.exitCode, 0);
  EXPECT_NE(tiny.err.find("Error reading " + UpperCase(dir) + "/DOOR.SYS\r\n"), std::string::npos)
      << tiny.err;
  EXPECT_EQ(tiny.out, "");

  InspectorRun short37 = Inspect(SharedPath("dropfiles/DOOR.SYS/usurper-reborn-testbbs__door.sys"));
  EXPECT_NE(short37.exitCode, 0);
  EXPECT_NE(short37.err.find("Input Past End"), std::string::npos) << short37.err;

  InspectorRun missing = Inspect(MakeTempDir() + "/DOOR.SYS");
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
  InspectorRun noFolder = Inspect(dir + "/nothing/DOOR.SYS");
  EXPECT_NE(noFolder.exitCode, 0);
  EXPECT_NE(noFolder.err.find("Path not found"), std::string::npos) << noFolder.err;

  // Sped up for its 3-second wait.
  InspectorRun unknown = Inspect(dir + "/EXITINFO.BBS", "@2024-01-01 10:00:00 x100");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.err.find("Configuration error!"), std::string::npos) << unknown.err;

  EXPECT_EQ(Inspect("").exitCode, 2);
  EXPECT_EQ(Inspect("--bogus " + dir + "/DOOR.SYS").exitCode, 2);
}

TEST(DropfileInspector, RewriteChangesOnlyWhatTheWriterChanges) {
  std::vector<std::string> lines = testing::SampleDoorSysLines();
  lines[2] = "008";
  lines[5] = "y";
  lines[9] = "RICK GREER   ";
  lines[16] = "03/14/1988";
  lines.push_back("line 53");
  std::string dir = MakeTempDir();
  std::string path = WriteFile(dir, "Door.Sys", CrLfLines(lines));
  InspectorRun run = Inspect("--rewrite " + dir + "/DOOR.SYS", "2024-01-01 10:00:30");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The door started now: line 19 keeps the minutes at entry, and nothing the
  // door left alone changes.
  EXPECT_EQ(ReadWholeFile(path, 1, FaultModule::kDropFile), CrLfLines(lines));
}

// The lines of a file as a reader splits them, at CR LF, CR or LF.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Every sample a BBS wrote, read and written straight back by the inspector
// (a copy of it: the rewrite replaces the file), comes back line for line as
// written, each line ended by CR LF, but for the time figures (minutes left,
// and used where the kind has them), which every writer sets; a file the door
// refuses is not touched.
struct SampleKind {
  const char* folder;
  const char* name;                    // the sample's name in the copy, which sets its kind
  std::vector<size_t> timeLines = {};  // from 1; none for a kind never written back
};

TEST(DropfileInspector, RewriteKeepsEverySampleAsTheBbsWroteIt) {
  const SampleKind kinds[] = {
      {.folder = "DOOR.SYS", .name = "DOOR.SYS", .timeLines = {19}},
      {.folder = "DORINFOx.DEF", .name = "DORINFO1.DEF", .timeLines = {12}},
      {.folder = "CALLINFO.BBS", .name = "CALLINFO.BBS", .timeLines = {5, 9}},
      {.folder = "CHAIN.TXT", .name = "CHAIN.TXT"},
      {.folder = "DOOR32.SYS", .name = "DOOR32.SYS"},
      {.folder = "PCBOARD.SYS", .name = "PCBOARD.SYS"},
  };
  int rewritten = 0;
  for (const SampleKind& kind : kinds) {
    for (const auto& entry :
         std::filesystem::directory_iterator(SharedPath(std::string("dropfiles/") + kind.folder))) {
      SCOPED_TRACE(entry.path().string());
      const std::string before = ReadWholeFile(entry.path(), 1, FaultModule::kDropFile);
      const std::string copy = WriteFile(MakeTempDir(), kind.name, before);
      const InspectorRun run = Inspect("--rewrite " + copy, "", "DOOR_LINE=stdio");
      const std::string after = ReadWholeFile(copy, 1, FaultModule::kDropFile);
      if (run.exitCode != 0 || kind.timeLines.empty()) {
        EXPECT_EQ(after, before) << run.err;
        continue;
      }
      ++rewritten;
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
                std::count(after.begin(), after.end(), '\r'));
      std::vector<std::string> was = TextLines(before);
      std::vector<std::string> is = TextLines(after);
      ASSERT_GE(is.size(), was.size()) << after;  // a short file gains the lines it lacked
      for (size_t i = 0; i < was.size(); ++i) {
        if (std::find(kind.timeLines.begin(), kind.timeLines.end(), i + 1) ==
            kind.timeLines.end()) {
          EXPECT_EQ(is[i], was[i]) << "line " << i + 1;
        }
      }
    }
  }
  EXPECT_GE(rewritten, 10);  // the readable samples were written back, not refused
}

TEST(DropfileInspector, RewriteLeavesAReadOnlyKindUntouched) {
  std::string path = SharedPath("dropfiles/CHAIN.TXT/dominion__CHAIN.TXT");
  std::string before = ReadWholeFile(path, 1, FaultModule::kDropFile);
  std::string copy = WriteFile(MakeTempDir(), "CHAIN.TXT", before);
  InspectorRun run = Inspect("--rewrite " + copy);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Shows(run, "DropFileKind: 5 (CHAIN.TXT)"));
  EXPECT_EQ(ReadWholeFile(copy, 1, FaultModule::kDropFile), before);
}

}  // namespace
}  // namespace tarvo
