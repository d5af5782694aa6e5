#include "e2e/harness.h"

#include <glob.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fakes.h"

extern char** environ;

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Variables of the test's own environment that would steer the door.
bool Steers(std::string_view entry) {
  for (std::string_view prefix : {"DOOR_", "LANG=", "LC_", "LD_PRELOAD=", "FAKETIME"}) {
    if (entry.starts_with(prefix)) return true;
  }
  return false;
}

void SetVar(std::vector<std::string>& env, const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::erase_if(env, [&](const std::string& e) { return e.starts_with(prefix); });
  env.push_back(prefix + value);
}

std::vector<std::string> ChildEnvironment(const DoorRun& run, const std::string& linePath) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!Steers(*e)) env.emplace_back(*e);
  }
  SetVar(env, "LANG", "C.UTF-8");
  SetVar(env, "DOOR_COM1", run.lineOnStdio ? "stdio" : linePath);
  if (!run.fakeTime.empty()) {
    SetVar(env, "LD_PRELOAD", FakeTimeLibrary());
    SetVar(env, "FAKETIME", run.fakeTime);
    SetVar(env, "FAKETIME_NO_CACHE", "1");
    // A sanitizer build would refuse to start with a library preloaded
    // before its runtime.
    const char* asan = getenv("ASAN_OPTIONS");
    SetVar(env, "ASAN_OPTIONS",
           (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
               "verify_asan_link_order=0");
  }
  for (const auto& [name, value] : run.env) SetVar(env, name, value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What a terminal at row, col answers to ESC [ 6 n.
std::string CursorReport(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "R";
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "write to a pseudo-terminal failed: " << std::strerror(errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string FakeTimeLibrary() {
  glob_t found{};
  std::string path;
  if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    path = found.gl_pathv[0];
  }
  globfree(&found);
  return path;
}

DoorProcess::DoorProcess(const DoorRun& run)
    : lineOnStdio_(run.lineOnStdio), answersAnsi_(run.callerAnswersAnsi) {
  if (!run.fakeTime.empty() && FakeTimeLibrary().empty()) {
    ADD_FAILURE() << "libfaketime is not installed (Debian package faketime)";
    return;
  }
  consoleAtStart_ = consolePty_.Settings();
  lineAtStart_ = linePty_.Settings();
  Start(run);
}

// The door's terminal (the console, or the line when it runs host style)
// becomes its controlling terminal, as under a BBS or a login.
void DoorProcess::Start(const DoorRun& run) {
  std::vector<std::string> argStrings{run.exe};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<std::string> envStrings = ChildEnvironment(run, linePty_.slavePath);
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);
  const int terminal = run.lineOnStdio ? linePty_.slave : consolePty_.slave;
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    ioctl(terminal, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, fd);
    if (!run.workDir.empty() && chdir(run.workDir.c_str()) != 0) _exit(126);
    execve(run.exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
}

void DoorProcess::CallerTypes(std::string_view bytes) { WriteAll(linePty_.master, bytes); }

void DoorProcess::OperatorTypes(std::string_view bytes) {
  ASSERT_FALSE(lineOnStdio_) << "a host-style run has no console";
  WriteAll(consolePty_.master, bytes);
}

void DoorProcess::HangUp() { linePty_.CloseMaster(); }

void DoorProcess::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

void DoorProcess::Pump(milliseconds wait) {
  std::array<pollfd, 2> fds{pollfd{consolePty_.master, POLLIN, 0},
                            pollfd{linePty_.master, POLLIN, 0}};
  if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0) return;
  std::array<char, 4096> buffer{};
  for (const pollfd& p : fds) {
    if (p.fd < 0 || (p.revents & POLLIN) == 0) continue;
    const ssize_t n = read(p.fd, buffer.data(), buffer.size());
    if (n <= 0) continue;
    const std::string_view bytes(buffer.data(), static_cast<size_t>(n));
    if (p.fd == consolePty_.master) {
      TakeConsole(bytes);
    } else {
      TakeCaller(bytes);
    }
  }
}

void DoorProcess::TakeConsole(std::string_view bytes) {
  consoleBytes_.append(bytes);
  consoleScreen_.Feed(bytes);
}

// Each request is answered where the caller's cursor stands just after it,
// as a terminal would; a request split across reads is found whole.
void DoorProcess::TakeCaller(std::string_view bytes) {
  constexpr std::string_view kRequest = "\x1b[6n";
  const size_t start = callerBytes_.size();
  callerBytes_.append(bytes);
  size_t fed = 0;
  for (size_t at;
       answersAnsi_ && (at = callerBytes_.find(kRequest, scanFrom_)) != std::string::npos;) {
    scanFrom_ = at + kRequest.size();
    callerTerminal_.Write(bytes.substr(fed, scanFrom_ - start - fed));
    fed = scanFrom_ - start;
    CallerTypes(CursorReport(callerScreen_.CursorRow(), callerScreen_.CursorCol()));
  }
  callerTerminal_.Write(bytes.substr(fed));
}

bool DoorProcess::WaitFor(const std::function<bool()>& done, std::string_view what,
                          milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= end) {
      ADD_FAILURE() << "timed out waiting for " << what << "\n" << Describe();
      return false;
    }
    Pump(milliseconds(20));
    Reap(false);
  }
  return true;
}

bool DoorProcess::WaitForConsole(std::string_view text, milliseconds timeout) {
  return WaitFor([&] { return consoleScreen_.Dump().find(text) != std::string::npos; },
                 "the console to show \"" + std::string(text) + "\"", timeout);
}

bool DoorProcess::WaitForCaller(std::string_view text, milliseconds timeout) {
  return WaitFor([&] { return callerScreen_.Dump().find(text) != std::string::npos; },
                 "the caller's screen to show \"" + std::string(text) + "\"", timeout);
}

void DoorProcess::Settle(milliseconds time) {
  const auto end = Clock::now() + time;
  while (Clock::now() < end) Pump(milliseconds(10));
}

int DoorProcess::Exit(milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (pid_ > 0 && !Reap(false)) {
    if (Clock::now() >= end) {
      ADD_FAILURE() << "the door did not end\n" << Describe();
      kill(pid_, SIGKILL);
      Reap(true);
      return -1;
    }
    Pump(milliseconds(20));
  }
  // What the door wrote before it ended is still in the masters.
  Settle(milliseconds(50));
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

// True once the door has ended (its status kept).
bool DoorProcess::Reap(bool block) {
  if (pid_ <= 0) return true;
  pid_t r;
  do {
    r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  pid_ = -1;
  return true;
}

std::string DoorProcess::Describe() {
  std::ostringstream out;
  out << "--- console ---\n"
      << consoleScreen_.Dump() << "\n--- caller ---\n"
      << callerScreen_.Dump() << "\n--- door " << (pid_ > 0 ? "running" : "ended") << " ---";
  return out.str();
}

namespace {

// The 52 lines of a DOOR.SYS, from the demo ballot's; the harness sets the
// port (1), speed (2), name (10), level (15), minutes left (19), logon (44).
constexpr std::array<std::string_view, 52> kDoorSys = {
    "COM0:",
    "0",
    "8",
    "1",
    "0",
    "Y",
    "N",
    "N",
    "N",
    "Demo Caller",
    "Helsinki, Finland",
    "555-0100",
    "555-0101",
    "",
    "100",
    "5",
    "12/01/26",
    "3600",
    "60",
    "GR",
    "23",
    "N",
    "1",
    "1",
    "12/31/27",
    "1",
    "Z",
    "0",
    "0",
    "0",
    "9999",
    "01/01/70",
    "C:\\BBS\\",
    "C:\\BBS\\GEN\\",
    "Demo Sysop",
    "Demo",
    "00:00",
    "N",
    "Y",
    "Y",
    "7",
    "0",
    "12/01/26",
    "10:00",
    "09:00",
    "32768",
    "0",
    "0",
    "0",
    "A caller of the demo",
    "0",
    "0",
};

}  // namespace

BallotDir::BallotDir(const DoorSysCaller& caller) : path_(MakeTempDir()) {
  std::filesystem::copy(TARVO_SOURCE_DIR "/examples/ballot", path_,
                        std::filesystem::copy_options::recursive);
  WriteDoorSys(caller);
  WriteConfig(File("DOOR.SYS"));
}

BallotDir::~BallotDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string BallotDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string BallotDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void BallotDir::Write(std::string_view name, std::string_view content) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << File(name);
}

void BallotDir::WriteDoorSys(const DoorSysCaller& caller) const {
  std::array<std::string, 52> lines;
  std::copy(kDoorSys.begin(), kDoorSys.end(), lines.begin());
  lines[0] = caller.port;
  lines[1] = caller.speed;
  lines[9] = caller.name;
  lines[14] = std::to_string(caller.securityLevel);
  lines[18] = std::to_string(caller.minutesLeft);
  lines[19] = caller.graphics;
  lines[43] = caller.logonTime;
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  Write("DOOR.SYS", content);
}

void BallotDir::WriteConfig(std::string_view dropFile, std::string_view bbsName,
                            std::string_view first, std::string_view last) const {
  std::string content;
  for (std::string_view line : {dropFile, bbsName, first, last}) {
    content += std::string(line) + "\r\n";
  }
  Write("tarvo.cfg", content);
}

DoorRun BallotDir::Run() const {
  DoorRun run;
  run.workDir = path_;
  run.args = {configPath()};
  return run;
}

}  // namespace tarvo::testing
