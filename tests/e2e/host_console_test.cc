// The operator's console under a host that runs the door on standard input
// and output: the host's pseudo-terminal is the caller's, so however the
// console is named it never gets the operator's keys, and a drop file that
// reads as local with no console is refused before the caller sees anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

using std::chrono::seconds;

// The drop files hosts write for a caller on standard input and output.
struct HostDropFile {
  const char* name;
  const char* port;       // DOOR.SYS line 1
  bool door32 = false;    // a DOOR32.SYS of comm type 0 instead
  const char* said = "";  // how the refusal quotes it
};

constexpr HostDropFile kDropFiles[] = {
    {.name = "DoorSysCom1", .port = "COM1", .said = "DOOR.SYS line 1 \"COM1\""},
    {.name = "DoorSysCom0Colon", .port = "COM0:", .said = "DOOR.SYS line 1 \"COM0:\""},
    {.name = "DoorSysCom0", .port = "COM0", .said = "DOOR.SYS line 1 \"COM0\""},
    {.name = "Door32CommTypeZero", .port = "", .door32 = true, .said = "DOOR32.SYS line 1 \"0\""},
};

void PrintTo(const HostDropFile& f, std::ostream* out) { *out << f.name; }

void WriteDropFile(const BallotDir& dir, const HostDropFile& file) {
  if (file.door32) {
    WriteDoor32Sys(dir, 0, 0);
    return;
  }
  DoorSysCaller caller;
  caller.port = file.port;
  dir.WriteDoorSys(caller);
}

// The text's lines, without their CR LF or LF.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

// Ways a sysop may name a console; each is the caller's terminal here.
enum class ConsoleName { kUnset, kTty, kDevTty, kLinePath };

std::string NameOf(ConsoleName name) {
  switch (name) {
    case ConsoleName::kUnset:
      return "Unset";
    case ConsoleName::kTty:
      return "Tty";
    case ConsoleName::kDevTty:
      return "DevTty";
    case ConsoleName::kLinePath:
      return "LinePath";
  }
  return "";
}

void PrintTo(ConsoleName name, std::ostream* out) { *out << NameOf(name); }

// A shell that leaves a mark, to show whether one ever started.
std::string MarkingShell(const BallotDir& dir) {
  dir.Write("marking-shell", "#!/bin/sh\ntouch \"" + dir.File("shell-ran") + "\"\n");
  chmod(dir.File("marking-shell").c_str(), 0755);
  return dir.File("marking-shell");
}

// The caller's own keys as a PC terminal sends them: F5, F10, the four
// arrows and HOME in both forms. Each is two answers' worth of typed bytes
// at the menu, or ends one with a cursor byte.
constexpr const char* kOperatorKeysFromTheCaller[] = {
    "\x1b[15~", "\x1b[21~", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1bOH",
};

class HostConsole : public ::testing::TestWithParam<std::tuple<HostDropFile, ConsoleName>> {};

TEST_P(HostConsole, TheCallersKeysNeverReachTheOperatorCommands) {
  const auto& [file, console] = GetParam();
  BallotDir dir;
  WriteDropFile(dir, file);
  const std::string dropFile = file.door32 ? "DOOR32.SYS" : "DOOR.SYS";
  const std::string before = dir.Read(dropFile);
  DoorRun run = dir.Run();
  // Real speed from the start of a minute: the minutes left stay as they were.
  run.fakeTime = "@2026-01-05 10:00:00";
  std::optional<SocketLine> none;
  GiveLine(run, HostLine::kStdioPty, none, -1);
  run.env = {{"DOOR_LINE", "stdio"}, {"SHELL", MarkingShell(dir)}};
  if (console == ConsoleName::kTty) run.env.emplace_back("DOOR_CONSOLE", "tty");
  if (console == ConsoleName::kDevTty) run.env.emplace_back("DOOR_CONSOLE", "/dev/tty");
  run.consoleOnLinePath = console == ConsoleName::kLinePath;
  const int64_t firstMinute = WallMinute();
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  for (const char* key : kOperatorKeysFromTheCaller) door.CallerTypes(key);
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);

  EXPECT_FALSE(std::filesystem::exists(dir.File("shell-ran"))) << "a shell started";
  // Neither bar was drawn for anyone, and no chat began.
  for (const char* operatorText : {"HOME=Help", "Sec(0)=", "F5=Shell", "CHAT"}) {
    EXPECT_EQ(door.callerBytes().find(operatorText), std::string::npos) << operatorText;
  }
  if (file.door32) {
    EXPECT_EQ(dir.Read(dropFile), before) << "DOOR32.SYS is never written";
  } else {
    ExpectAnHoursCallWrittenBack(dir, firstMinute);
    EXPECT_EQ(Lines(dir.Read(dropFile))[14], "100") << "the security level";
  }
  const std::string log =
      std::filesystem::exists(dir.File("SORREL.ERR")) ? dir.Read("SORREL.ERR") : "";
  if (console == ConsoleName::kUnset) {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_NE(log.find("the same terminal as the caller's line"), std::string::npos) << log;
    EXPECT_EQ(door.callerBytes().find("DOOR_CONSOLE"), std::string::npos)
        << "the refusal is for the host's log, not the caller";
  }
}

INSTANTIATE_TEST_SUITE_P(
    DropFilesAndConsoles, HostConsole,
    ::testing::Combine(::testing::ValuesIn(kDropFiles),
                       ::testing::Values(ConsoleName::kUnset, ConsoleName::kTty,
                                         ConsoleName::kDevTty, ConsoleName::kLinePath)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + NameOf(std::get<1>(info.param));
    });

// With DOOR_LINE naming standard input and output, a console on that
// terminal is given up at once: even a refusal made before the drop file is
// read (no configuration named) never reaches the caller as the console's.
TEST(HostConsoleBeforeTheDropFile, IsGivenUpBeforeAnythingIsDrawn) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  run.args.clear();
  std::optional<SocketLine> none;
  GiveLine(run, HostLine::kStdioPty, none, -1);
  run.env = {{"DOOR_LINE", "stdio"}, {"DOOR_CONSOLE", "tty"}};
  DoorProcess door(run);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.callerBytes().find("No Configuration"), std::string::npos) << door.callerBytes();
  EXPECT_NE(dir.Read("SORREL.ERR").find("the same terminal as the caller's line"),
            std::string::npos);
}

// The same drop files with no line named: a local run with nobody at a
// console, which under such a host would be the caller's. Refused at once,
// the caller's line untouched, one line for the host's log.
class LocalRunWithoutConsole : public ::testing::TestWithParam<HostDropFile> {};

TEST_P(LocalRunWithoutConsole, IsRefusedAtOnceWithTheFixInTheLog) {
  const HostDropFile& file = GetParam();
  BallotDir dir;
  WriteDropFile(dir, file);
  const std::string before = dir.Read(file.door32 ? "DOOR32.SYS" : "DOOR.SYS");
  DoorRun run = dir.Run();
  std::optional<SocketLine> none;
  GiveLine(run, HostLine::kStdioPipes, none, -1);
  const auto start = std::chrono::steady_clock::now();
  DoorProcess door(run);
  EXPECT_EQ(door.Exit(seconds(1)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(1));
  EXPECT_EQ(door.callerBytes(), "") << "the caller gets nothing";
  const std::string log = dir.Read("SORREL.ERR");
  EXPECT_NE(log.find(file.said), std::string::npos) << log;
  EXPECT_NE(log.find("DOOR_LINE=stdio"), std::string::npos) << log;
  EXPECT_EQ(Lines(log).size(), 1u) << log;
  const std::string& errors = door.errorBytes();
  EXPECT_TRUE(errors.starts_with("tarvo: ")) << errors;
  EXPECT_NE(errors.find(file.said), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
  EXPECT_EQ(dir.Read(file.door32 ? "DOOR32.SYS" : "DOOR.SYS"), before) << "nothing written back";
}

INSTANTIATE_TEST_SUITE_P(DropFiles, LocalRunWithoutConsole, ::testing::ValuesIn(kDropFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
