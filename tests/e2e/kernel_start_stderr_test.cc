// The door started from a shell or a host's script with no console: what its
// start-up shows on the local screen before the drop file is read reaches
// standard error too, unless that is the caller's line; and --help and
// --version answer without reading or writing anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

struct PlainRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The door in dir with standard input empty and standard output and error on
// files (standard error on standard output with errOnOut, as under a host
// whose caller's line is both), none of the door's variables but those given,
// under libfaketime so that the refusals' waits pass fast.
PlainRun RunDoor(const std::string& dir, const std::string& args, const std::string& variables = "",
                 bool errOnOut = false) {
  const std::string scratch = MakeTempDir();
  const std::string command =
      "cd '" + dir + "' && env -u DOOR_LINE -u DOOR_COM1 -u DOOR_CONSOLE -u DOOR_SOCKET_FD " +
      variables + " ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + FakeTimeLibrary() +
      " FAKETIME='@2026-01-05 10:00:00 x20' FAKETIME_NO_CACHE=1 " TARVO_EXE " " + args +
      " </dev/null >" + scratch + "/out " + (errOnOut ? "2>&1" : "2>" + scratch + "/err");
  const int status = std::system(command.c_str());
  PlainRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFileBytes(scratch + "/out");
  if (!errOnOut) run.err = ReadFileBytes(scratch + "/err");
  std::filesystem::remove_all(scratch);
  return run;
}

std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct StartMessageCase {
  const char* name;
  // Prepares the ballot directory; returns the door's arguments.
  std::function<std::string(const BallotDir&)> prepare;
  std::string variables;
  std::function<std::vector<std::string>(const BallotDir&)> errLines;  // in this order
};

void PrintTo(const StartMessageCase& tc, std::ostream* os) { *os << tc.name; }

class StartMessageWithoutConsole : public ::testing::TestWithParam<StartMessageCase> {};

TEST_P(StartMessageWithoutConsole, GoesToStandardError) {
  const StartMessageCase& tc = GetParam();
  BallotDir dir;
  const PlainRun run = RunDoor(dir.path(), tc.prepare(dir), tc.variables);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  size_t at = 0;
  for (const std::string& line : tc.errLines(dir)) {
    at = run.err.find(line + "\n", at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << run.err;
  }
}

const auto kNoArguments = [](const BallotDir&) { return std::string(); };
const auto kNoConfigurationLines = [](const BallotDir&) {
  return std::vector<std::string>{"tarvo: No Configuration file has been specified!",
                                  "Usage: tarvo CONFIG-FILE [/N]"};
};

INSTANTIATE_TEST_SUITE_P(
    Cases, StartMessageWithoutConsole,
    ::testing::Values(
        StartMessageCase{.name = "NoConfigurationPath",
                         .prepare = kNoArguments,
                         .variables = "",
                         .errLines = kNoConfigurationLines},
        StartMessageCase{.name = "ASocketConsoleOpensOnlyForTheNode",
                         .prepare = kNoArguments,
                         .variables = "DOOR_CONSOLE=socket:/run/tarvo-test-none/",
                         .errLines = kNoConfigurationLines},
        StartMessageCase{
            .name = "MissingConfigurationFile",
            .prepare = [](const BallotDir&) { return std::string("nosuch.cfg"); },
            .variables = "",
            .errLines =
                [](const BallotDir&) {
                  return std::vector<std::string>{
                      "tarvo: File not found (cannot open nosuch.cfg: No such file or directory)"};
                }},
        StartMessageCase{
            .name = "UnknownDropFileName",
            .prepare =
                [](const BallotDir& dir) {
                  dir.WriteConfig(dir.File("CALLER.TXT"));
                  return dir.configPath();
                },
            .variables = "",
            .errLines =
                [](const BallotDir&) {
                  return std::vector<std::string>{
                      "tarvo: Configuration error!  You must specify the path to one of the "
                      "following:",
                      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
                      "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS."};
                }},
        StartMessageCase{.name = "DoorSysShorterThan12Bytes",
                         .prepare =
                             [](const BallotDir& dir) {
                               dir.Write("DOOR.SYS", "COM1:\r\n0\r\n");
                               return dir.configPath();
                             },
                         .variables = "",
                         .errLines =
                             [](const BallotDir& dir) {
                               return std::vector<std::string>{"tarvo: Error reading " +
                                                               UpperCased(dir.File("DOOR.SYS"))};
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard error on the caller's line gets nothing: the caller never sees the
// operator's messages.
TEST(StartMessageWithoutConsole, NeverReachesTheCallersLine) {
  BallotDir dir;
  const PlainRun run = RunDoor(dir.path(), "", "", /*errOnOut=*/true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
}

// A sysop's --help and --version: printed on standard output, exit 0, and
// nothing made or changed in the directory (no SORREL.ERR), console or not.
TEST(DoorCommandLine, HelpAndVersionAnswerAndTouchNoFile) {
  struct Case {
    const char* args;
    std::vector<std::string> outLines;
  };
  const Case cases[] = {
      {.args = "--help",
       .outLines = {"Usage: tarvo CONFIG-FILE [/N]", "DOOR_LINE", "DOOR_COM1", "DOOR_SOCKET_FD",
                    "DOOR_CONSOLE", "/N", "--version"}},
      {.args = "--version", .outLines = {"tarvo " TARVO_VERSION "\n"}},
  };
  for (const Case& tc : cases) {
    for (const char* variables : {"", "DOOR_CONSOLE=tty"}) {
      const std::string dir = MakeTempDir();
      const PlainRun run = RunDoor(dir, tc.args, variables);
      EXPECT_EQ(run.exitCode, 0) << tc.args;
      EXPECT_EQ(run.err, "") << tc.args;
      for (const std::string& text : tc.outLines) {
        EXPECT_NE(run.out.find(text), std::string::npos) << tc.args << ": " << text << "\n"
                                                         << run.out;
      }
      EXPECT_TRUE(std::filesystem::is_empty(dir)) << tc.args << " " << variables;
      std::filesystem::remove_all(dir);
    }
  }
}

}  // namespace
}  // namespace tarvo::testing
