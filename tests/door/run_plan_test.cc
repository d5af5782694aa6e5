// The run plan for each drop-file kind and environment: the line and console
// the door will use, or its refusal.
#include "door/run_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace tarvo {
namespace {

// PlanRun is given a caller record and an environment made up from a table row, and the plan it
// returns is compared with the texts in that row. Line, console and charset must match in full,
// while a refusal or warning is matched by a fragment. Host facts reach PlanRun through callbacks,
// so no real socket, descriptor or terminal is needed: the table supplies a socket problem, and
// the separate test at the end supplies checks for descriptors and consoles.
struct PlanCase {
  const char* name;
  // The door's whole environment for the case; a name not listed counts as unset, since the lookup
  // never reads the real one.
  std::map<std::string, std::string> env = {};
  int16_t kind = kDoorSys;
  std::string port = "COM1:";  // DOOR.SYS line 1
  // Zero also makes the caller a local one in the test, whatever the port text says.
  int16_t comPort = 1;
  int16_t door32CommType = 0;
  int32_t door32Handle = 0;
  // This and the console text have no useful default: a row that omits one expects an empty
  // string.
  std::string line;
  std::string console;
  // The result when nothing forces a character set and the caller is on a line. Local runs
  // override it, because there the console decides.
  std::string charset = "found out by the ANSI test (DOOR_CHARSET unset)";
  std::string refusal = {};  // a part of the refusal; empty: none
  // What the host finds keeping the door from a console socket's path.
  std::string socketProblem = {};
  std::string warning = {};  // a part of the warning; empty: none
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class RunPlanTest : public ::testing::TestWithParam<PlanCase> {};

// Fills the record from the row, plans, then compares each part of the plan. The drop-file path
// follows the kind because its file name appears in the expected texts.
TEST_P(RunPlanTest, SaysWhatTheDoorWillDo) {
  const PlanCase& c = GetParam();
  CallerRecord caller;
  caller.DropFileKind = c.kind;
  caller.DropFilePath = c.kind == kDoor32Sys ? "/BBS/DOOR32.SYS" : "/BBS/DOOR.SYS";
  caller.ComPortText = c.port;
  caller.ComPort = c.comPort;
  caller.Door32CommType = c.door32CommType;
  caller.Door32Handle = c.door32Handle;
  caller.LocalMode = c.comPort == 0;
  caller.NodeNumber = 1;
  // Keeps an unset variable (nullopt) distinct from one that is set, which the plan's wording
  // depends on: "DOOR_CONSOLE unset" against "DOOR_CONSOLE=none".
  const auto env = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return it->second;
  };
  // Remembers the path PlanRun asked about. It stays empty if the check is not called, as may
  // happen in rows without a socket console.
  std::string checked;
  const RunPlan plan = PlanRun(caller, env, [&](const std::string& path) {
    checked = path;
    return c.socketProblem;
  });
  // The folder in the setting is completed with the node number: "socket:/run/tarvo/" and node 1
  // give /run/tarvo/node1.sock.
  if (!c.socketProblem.empty()) {
    EXPECT_EQ(checked, "/run/tarvo/node1.sock");
  }
  EXPECT_EQ(plan.line, c.line);
  EXPECT_EQ(plan.console, c.console);
  EXPECT_EQ(plan.charset, c.charset);
  // An empty expectation needs its own exact comparison, because searching for an empty string
  // succeeds in any text and would let an unexpected refusal through.
  if (c.refusal.empty()) {
    EXPECT_EQ(plan.refusal, "");
  } else {
    EXPECT_NE(plan.refusal.find(c.refusal), std::string::npos) << plan.refusal;
  }
  if (c.warning.empty()) {
    EXPECT_EQ(plan.warning, "");
  } else {
    EXPECT_NE(plan.warning.find(c.warning), std::string::npos) << plan.warning;
  }
}

// Rows use designated initializers, so their fields must keep the order of the struct. Rows with
// port 0 show how the settings combine: DOOR_LINE=stdio gives the door a line after all and it
// runs; without a line, DOOR_CONSOLE=tty makes a local run that is accepted, even with DOOR_COM1
// set, which then plays no part; with neither, or with a console that cannot be used, the run is
// refused. A local run whose console is a socket is warned of but not refused. A malformed
// DOOR_COM1 is refused too, with no fallback to the serial port.
const PlanCase kPlans[] = {
    {.name = "SerialPortWithTheOperatorAtTheTerminal",
     .env = {{"DOOR_CONSOLE", "tty"}},
     .line = "/dev/ttyS0 (COM1)",
     .console = "tty, the door's controlling terminal (DOOR_CONSOLE=tty)"},
    {.name = "HostOnStandardIo",
     .env = {{"DOOR_LINE", "stdio"}},
     .port = "COM1",
     .comPort = 0,
     .line = "stdio (DOOR_LINE)",
     .console = "none (DOOR_CONSOLE unset)"},
    {.name = "LocalRunWithoutAConsoleIsRefused",
     .port = "COM1",
     .comPort = 0,
     .line = "none, a local run (DOOR.SYS line 1 \"COM1\")",
     .console = "none (DOOR_CONSOLE unset)",
     .charset = "the console's, UTF-8 when its locale is (a local run)",
     .refusal = "DOOR_LINE=stdio for a host that runs the door on standard I/O"},
    {.name = "LocalRunWithAConsoleRuns",
     .env = {{"DOOR_CONSOLE", "tty"}, {"DOOR_COM1", "stdio"}},
     .port = "COM0:",
     .comPort = 0,
     .line = "none, a local run (DOOR.SYS line 1 \"COM0:\")",
     .console = "tty, the door's controlling terminal (DOOR_CONSOLE=tty)",
     .charset = "the console's, UTF-8 when its locale is (a local run)"},
    {.name = "LocalRunWithAMistakenConsoleIsRefused",
     .env = {{"DOOR_CONSOLE", "tyy"}},
     .port = "COM0:",
     .comPort = 0,
     .line = "none, a local run (DOOR.SYS line 1 \"COM0:\")",
     .console = "none, DOOR_CONSOLE=tyy: expected a terminal's path, tty, socket:PATH or none",
     .charset = "the console's, UTF-8 when its locale is (a local run)",
     .refusal = "DOOR_CONSOLE=tty for a local run"},
    {.name = "LocalRunWhoseOnlyConsoleIsASocketIsWarnedOf",
     .env = {{"DOOR_CONSOLE", "socket:/run/tarvo/"}},
     .kind = kDoor32Sys,
     .comPort = 0,
     .line = "none, a local run (DOOR32.SYS line 1 \"0\")",
     .console = "socket /run/tarvo/ (DOOR_CONSOLE=socket:/run/tarvo/)",
     .charset = "the console's, UTF-8 when its locale is (a local run)",
     .warning = "DOOR32.SYS line 1 \"0\") and its only console is a socket"},
    {.name = "WwivDoor32HandsASocketThatOnlyDoorLineNames",
     .env = {{"DOOR_LINE", "fd:5"}, {"DOOR_CONSOLE", "none"}},
     .kind = kDoor32Sys,
     .comPort = 0,
     .door32Handle = 5,
     .line = "fd:5 (DOOR_LINE)",
     .console = "none (DOOR_CONSOLE=none)"},
    {.name = "TelnetDoor32",
     .kind = kDoor32Sys,
     .door32CommType = 2,
     .door32Handle = 7,
     .line = "fd:7 (DOOR32.SYS)",
     .console = "none (DOOR_CONSOLE unset)"},
    {.name = "ABadLineIsTheRefusal",
     .env = {{"DOOR_COM1", "fd:x"}},
     .line = "none, DOOR_COM1=fd:x: expected fd:N or fd:N,raw with N a descriptor number",
     .console = "none (DOOR_CONSOLE unset)",
     .refusal = "DOOR_COM1=fd:x"},
    {.name = "RawSocketWithAConsoleSocket",
     .env = {{"DOOR_LINE", "fd:3,raw"}, {"DOOR_CONSOLE", "socket:/run/tarvo/"}},
     .line = "fd:3,raw (DOOR_LINE)",
     .console = "socket /run/tarvo/ (DOOR_CONSOLE=socket:/run/tarvo/)"},
    {.name = "AConsoleFolderGoneAfterAReboot",
     .env = {{"DOOR_LINE", "stdio"}, {"DOOR_CONSOLE", "socket:/run/tarvo/"}},
     .line = "stdio (DOOR_LINE)",
     .console = "none, /run/tarvo/node1.sock: the folder /run/tarvo does not exist "
                "(DOOR_CONSOLE=socket:/run/tarvo/)",
     .socketProblem = "the folder /run/tarvo does not exist"},
    {.name = "ALocalRunWhoseConsoleFolderIsGoneIsRefused",
     .env = {{"DOOR_CONSOLE", "socket:/run/tarvo/"}},
     .port = "COM0:",
     .comPort = 0,
     .line = "none, a local run (DOOR.SYS line 1 \"COM0:\")",
     .console = "none, /run/tarvo/node1.sock: the folder /run/tarvo does not exist "
                "(DOOR_CONSOLE=socket:/run/tarvo/)",
     .charset = "the console's, UTF-8 when its locale is (a local run)",
     .refusal = "the drop file says this is a local run",
     .socketProblem = "the folder /run/tarvo does not exist"},
    {.name = "CharsetLeftToTheTest",
     .env = {{"DOOR_CHARSET", "auto"}},
     .line = "/dev/ttyS0 (COM1)",
     .console = "none (DOOR_CONSOLE unset)",
     .charset = "found out by the ANSI test (DOOR_CHARSET=auto)"},
    {.name = "CharsetForcedToUtf8",
     .env = {{"DOOR_LINE", "stdio"}, {"DOOR_CHARSET", "utf-8"}},
     .line = "stdio (DOOR_LINE)",
     .console = "none (DOOR_CONSOLE unset)",
     .charset = "utf-8 (DOOR_CHARSET=utf-8)"},
    {.name = "CharsetForcedToCp437",
     .env = {{"DOOR_CHARSET", "CP437"}},
     .line = "/dev/ttyS0 (COM1)",
     .console = "none (DOOR_CONSOLE unset)",
     .charset = "cp437 (DOOR_CHARSET=CP437)"},
    {.name = "UnknownCharsetIsLeftToTheTest",
     .env = {{"DOOR_CHARSET", "latin1"}},
     .line = "/dev/ttyS0 (COM1)",
     .console = "none (DOOR_CONSOLE unset)",
     .charset = "DOOR_CHARSET=latin1: expected auto, cp437 or utf-8; found out by the ANSI test"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Environments, RunPlanTest, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// What only the host can tell: a descriptor the program was not started
// with, a console terminal that cannot be opened.
TEST(RunPlanHost, AnUnhandedDescriptorOrAnUnopenableConsoleIsSaid) {
  CallerRecord caller;
  caller.DropFileKind = kDoorSys;
  caller.DropFilePath = "/BBS/DOOR.SYS";
  caller.ComPortText = "COM0:";
  // A local caller has no line of its own, so each plan below depends entirely on what DOOR_LINE
  // or DOOR_CONSOLE provides.
  caller.LocalMode = true;
  // A host where descriptor 9 alone was not handed over and no console can be opened. The problem
  // text starts with the setting so that the test can see it passed through.
  const HostLooks looks{
      .handed = [](int fd) { return fd != 9; },
      .consoleProblem = [](const ConsoleTarget& t) { return t.setting + ": no terminal"; }};
  // The map is taken and captured by value, because the returned lookup outlives this call; a
  // reference to the parameter would dangle.
  const auto env = [](std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
      const auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  // The socket check is left empty, as none of these environments names a socket console.
  const RunPlan unhanded = PlanRun(caller, env({{"DOOR_LINE", "fd:9"}}), {}, looks);
  EXPECT_EQ(unhanded.refusal, "DOOR_LINE: descriptor 9 was not open when the door started");
  // Same setting with a descriptor that was handed over: the line alone is enough, so the run is
  // accepted although the caller is local and has no console.
  EXPECT_EQ(PlanRun(caller, env({{"DOOR_LINE", "fd:8"}}), {}, looks).refusal, "");
  const RunPlan noTerminal = PlanRun(caller, env({{"DOOR_CONSOLE", "tty"}}), {}, looks);
  // The host's problem, itself beginning with the setting, stands between "none, " and the setting
  // in brackets, so DOOR_CONSOLE=tty appears twice. With its console lost and no line, the local
  // run is then refused.
  EXPECT_EQ(noTerminal.console, "none, DOOR_CONSOLE=tty: no terminal (DOOR_CONSOLE=tty)");
  EXPECT_NE(noTerminal.refusal.find("local run"), std::string::npos) << noTerminal.refusal;
}

}  // namespace
}  // namespace tarvo
