// The tool runs under a shell with the locale set, its output and exit code
// kept for the test.
#include "e2e/ballot_tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/fakes.h"

namespace tarvo::testing {
namespace {

// Each argument is put in single quotes, so the shell passes it on as one word; a quote inside
// closes, escapes and reopens, turning it's into 'it'\''s'. Both output streams go to files in a
// temporary directory, which are read back before it is removed.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ToolRun RunBallotTool(const std::vector<std::string>& args, const std::string& locale) {
  const std::string dir = MakeTempDir();
  std::string command = "env -u LC_ALL -u LC_CTYPE LANG=" + Quoted(locale) + " " +
                        ProgramPath("tarvo-ballot", TARVO_BALLOT_EXE);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + dir + "/out 2>" + dir + "/err";
  const int status = std::system(command.c_str());
  ToolRun run;
  // -1 marks a shell that did not exit normally, and no real exit code can equal it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFileBytes(dir + "/out");
  run.err = ReadFileBytes(dir + "/err");
  std::stringstream in(run.out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  std::filesystem::remove_all(dir);
  return run;
}

void StartClean(const BallotDir& dir) {
  dir.Write("tarvo.vot", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  dir.Write("voters.dat", "");
}

}  // namespace tarvo::testing
