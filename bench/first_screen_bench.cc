// How soon the caller sees the first screen after the terminal has answered
// the ANSI test's cursor-position request, measured in one run:
//   1. the ANSI test on the real line over a pseudo-terminal with an
//      answering terminal, against the fixed 2-second wait it replaced
//      (the same request, the same answer, the bytes looked at afterwards);
//   2. the built door as a host starts it: from its start to the request,
//      and from the answer to the first byte of tarvo1.dat (target: under
//      50 ms; under 100 ms from the door's start), side by side with another
//      build of the door when one is named (one built before a change); on a
//      PC terminal (its answer after the probe says column 4) and, for this
//      build, on a UTF-8 terminal (column 2: tarvo1.dat comes as Unicode).
// Usage: first_screen_bench [runs, default 3] [another tarvo binary]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/door_rig.h"
#include "display/fixed_wait.h"
#include "display/pc_utf8.h"
#include "door/door_start.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "session/session.h"
#include "support/fakes.h"

extern char** environ;

namespace tarvo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view kRequest = "\x1b[6n";
constexpr std::string_view kReport = "\x1b[24;80R";
// Where the probe leaves the cursor of each kind of terminal.
constexpr std::string_view kPcReport = "\x1b[1;4R";
constexpr std::string_view kUtf8Report = "\x1b[1;2R";

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The caller's terminal on the master: reads what comes, answers each
// request at once, and stops once seen(bytes) holds or the time is up.
// Returns when each request was answered.
std::vector<Clock::time_point> PlayTerminal(int master,
                                            const std::function<bool(const std::string&)>& seen,
                                            std::chrono::milliseconds patience,
                                            std::string_view report = kReport) {
  std::vector<Clock::time_point> answers;
  std::string got;
  size_t scanned = 0;
  const auto end = Clock::now() + patience;
  while (!seen(got) && Clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
    for (size_t at; (at = got.find(kRequest, scanned)) != std::string::npos;) {
      scanned = at + kRequest.size();
      WriteAll(master, report);
      answers.push_back(Clock::now());
    }
  }
  return answers;
}

// --- 1. The ANSI test ----------------------------------------------------

// The wait the ANSI test had before it ended on the answer.
void FixedWaitAnsiTest(Session& s) {
  s.line.Flush();
  s.line.Send(" ");
  s.line.Send(kRequest);
  WaitSeconds(s.clock, s.line, 2);
  while (s.line.Available()) {
    if (s.line.Read() == '[') {
      s.caller.AnsiDetected = true;
      s.line.Flush();
      return;
    }
  }
}

// Milliseconds from the terminal's answer to the test's result.
double AnswerToResultMs(const std::function<void(Session&)>& ansiTest) {
  Pty pty;
  DoorRig rig(pty);
  rig.caller.AnsiDetected = false;
  Clock::time_point done;
  std::thread door([&] {
    ansiTest(rig.session);
    done = Clock::now();
  });
  std::vector<Clock::time_point> answers = PlayTerminal(
      pty.master, [](const std::string& got) { return got.find(kRequest) != std::string::npos; },
      std::chrono::seconds(5));
  door.join();
  if (answers.empty() || !rig.caller.AnsiDetected) throw std::runtime_error("the ANSI test failed");
  return MsBetween(answers.front(), done);
}

// --- 2. The built door ---------------------------------------------------

struct DoorTimes {
  double startToRequest = 0;
  double answerToFirstScreen = 0;
  double startToFirstScreen = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A node of the example ballot with the demo caller on COM1.
std::string MakeNode() {
  const std::string dir = testing::MakeTempDir();
  std::filesystem::copy(TARVO_SOURCE_DIR "/examples/ballot", dir,
                        std::filesystem::copy_options::recursive);
  // Lines 1 and 2: a caller on COM1 at 38400 (speed 0 would be a local run).
  std::string doorSys = ReadFile(TARVO_SOURCE_DIR "/tools/demo-node/DOOR.SYS");
  doorSys.replace(0, doorSys.find('\r', doorSys.find('\n')), "COM1:\r\n38400");
  std::ofstream(dir + "/DOOR.SYS", std::ios::binary) << doorSys;
  std::ofstream(dir + "/tarvo.cfg", std::ios::binary)
      << dir << "/DOOR.SYS\r\nThe Bench BBS\r\nBench\r\nSysop\r\n";
  return dir;
}

DoorTimes TimeTheDoor(const std::string& exe, const std::string& node,
                      const std::string& firstScreen, std::string_view report) {
  Pty pty;
  // The bench keeps its own slave open, as a host does, so that the master
  // reads no hang-up before the door has opened the line; the door gets none
  // of the bench's descriptors.
  const std::string lineVar = "DOOR_LINE=" + std::string(ttyname(pty.slave));
  for (const int fd : {pty.master, pty.slave}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::vector<std::string> env{lineVar, "DOOR_CONSOLE=none", "LANG=C.UTF-8"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).starts_with("PATH=")) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string config = node + "/tarvo.cfg";
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(config.c_str()), nullptr};

  std::filesystem::current_path(node);
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    throw std::runtime_error("cannot start the door");
  }
  Clock::time_point shown{};
  std::vector<Clock::time_point> answers = PlayTerminal(
      pty.master,
      [&](const std::string& got) {
        if (got.find(firstScreen) == std::string::npos) return false;
        shown = Clock::now();
        return true;
      },
      std::chrono::seconds(10), report);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  if (answers.empty() || shown == Clock::time_point{}) {
    throw std::runtime_error("the door did not show its first screen");
  }
  // The request went out just before the terminal answered it.
  return {MsBetween(start, answers.front()), MsBetween(answers.front(), shown),
          MsBetween(start, shown)};
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  try {
    std::vector<double> fixed, early;
    for (int i = 0; i < runs; ++i) {
      fixed.push_back(AnswerToResultMs(FixedWaitAnsiTest));
      early.push_back(AnswerToResultMs([](Session& s) { DetectAnsi(s); }));
    }
    std::printf(
        "ANSI test, answer to result (median of %d): fixed 2 s wait %.1f ms, "
        "ending on the answer %.2f ms, %.0f times sooner\n",
        runs, Median(fixed), Median(early), Median(fixed) / Median(early));

    const std::string node = MakeNode();
    const std::string screen = ReadFile(node + "/tarvo1.dat").substr(0, 32);
    std::string screenAsUtf8;
    PcToUtf8Stream().Append(screen, screenAsUtf8);
    struct Terminal {
      const char* name;
      std::string_view report;
      const std::string& firstScreen;
    };
    const Terminal pc{"PC terminal", kPcReport, screen};
    const Terminal utf8{"UTF-8 terminal", kUtf8Report, screenAsUtf8};
    std::vector<std::pair<std::string, Terminal>> runsOf{{TARVO_EXE, pc}, {TARVO_EXE, utf8}};
    if (argc > 2) runsOf.emplace_back(argv[2], pc);
    for (const auto& [exe, terminal] : runsOf) {
      std::vector<double> toRequest, toScreen, total;
      for (int i = 0; i < runs; ++i) {
        const DoorTimes t = TimeTheDoor(exe, node, terminal.firstScreen, terminal.report);
        toRequest.push_back(t.startToRequest);
        toScreen.push_back(t.answerToFirstScreen);
        total.push_back(t.startToFirstScreen);
      }
      std::printf(
          "%s, %s (median of %d): start to request %.1f ms, answer to tarvo1.dat %.1f ms, "
          "start to tarvo1.dat %.1f ms\n",
          exe.c_str(), terminal.name, runs, Median(toRequest), Median(toScreen), Median(total));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first_screen_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
