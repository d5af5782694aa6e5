// The client's pseudo-terminal is read on every wait of the door's, so a
// test never waits on a fixed time for the client's screen.
#include "e2e/console_client.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

void GiveSocketConsole(DoorRun& run, const std::string& folder) {
  run.env.emplace_back("DOOR_CONSOLE", "socket:" + folder + "/");
}

// The window size is set before the fork, so the client finds it in place at its first look. The
// argv pointers refer into the strings of args, which must not change once they are collected.
ConsoleClient::ConsoleClient(std::vector<std::string> args, uid_t uid, int rows, int cols)
    : screen_(rows, cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(pty_.master, TIOCSWINSZ, &size);
  args.insert(args.begin(), ProgramPath("tarvo-console", TARVO_CONSOLE_EXE));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // comes before TIOCSCTTY.
    setsid();
    ioctl(pty_.slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(pty_.slave, fd);
    // The user id goes last: once it is dropped, the process may no longer change its groups. The
    // uid doubles as the group id.
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
      _exit(126);
    }
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL would override LANG.
    unsetenv("LC_ALL");
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
}

ConsoleClient::~ConsoleClient() {
  // After a failed fork pid_ is -1, and kill(-1) would signal every process it may reach.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
}

// A write may take only part of the bytes, so the rest is offered again until none is left.
void ConsoleClient::Types(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(pty_.master, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "typing on the console client's terminal: " << std::strerror(errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void ConsoleClient::Pump() {
  // While reading is stopped, output stays queued in the terminal and the client can block on it.
  if (!reading_ || pty_.master < 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = read(pty_.master, buffer.data(), buffer.size());
    if (n <= 0) return;
    const std::string_view got(buffer.data(), static_cast<size_t>(n));
    bytes_.append(got);
    screen_.Feed(got);
  }
}

bool ConsoleClient::WaitForScreen(DoorProcess& door, std::string_view text) {
  const bool shown = door.WaitFor(
      [&] {
        Pump();
        return screen_.Dump().find(text) != std::string::npos;
      },
      "the attached console to show \"" + std::string(text) + "\"");
  if (!shown) ADD_FAILURE() << Describe();
  return shown;
}

int ConsoleClient::Exit(DoorProcess& door) {
  if (!door.WaitFor(
          [&] {
            Pump();
            return Reap(false);
          },
          "tarvo-console to end")) {
    ADD_FAILURE() << Describe();
    return -1;
  }
  // Picks up what the client wrote between the last pump and its end.
  Pump();
  // A death by signal follows the shell's convention: SIGKILL, 9, gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

bool ConsoleClient::PumpUntil(const std::function<bool()>& done, std::string_view what) {
  const auto end = Clock::now() + kPatience;
  // done is tested before the deadline, so a condition met during the last poll still counts.
  for (Pump(); !done(); Pump()) {
    if (Clock::now() >= end) {
      ADD_FAILURE() << "waited in vain for " << what << "\n" << Describe();
      return false;
    }
    // Output ends the poll early; the 20 ms limit lets done notice changes that bring no output,
    // such as the client's exit.
    pollfd p{pty_.master, POLLIN, 0};
    poll(&p, 1, 20);
  }
  return true;
}

bool ConsoleClient::WaitForScreen(std::string_view text) {
  return PumpUntil([&] { return screen_.Dump().find(text) != std::string::npos; },
                   "the console to show \"" + std::string(text) + "\"");
}

int ConsoleClient::Exit() {
  if (!PumpUntil([&] { return Reap(false); }, "tarvo-console to end")) return -1;
  Pump();
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

bool ConsoleClient::Reap(bool block) { return ReapChild(pid_, status_, block); }

std::string ConsoleClient::Describe() const {
  return "--- attached console ---\n" + screen_.Dump();
}

}  // namespace tarvo::testing
