// The host line's own figures, each measured side by side with a minimal raw
// echo loop on the same kind of pseudo-terminal in the same run:
//  - echo: a byte from the far end reaches a read loop on PosixLine (waiting
//    in PollInputWait, as the input loop does) and its echo comes back
//    (median round trip);
//  - idle: the CPU used while the loop waits a few seconds with nothing
//    arriving.
// Each loop runs in a child process on the slave side; this process plays the
// far end on the master side.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "support/fakes.h"

namespace {

constexpr int kRoundTrips = 2000;
constexpr int kWarmUp = 50;
constexpr int kLoopTimeoutMs = 100;  // the input loop's pass when nothing happens
constexpr auto kIdle = std::chrono::seconds(3);

using Clock = std::chrono::steady_clock;
using EchoLoop = std::function<void(int slaveFd, const std::string& slaveName)>;

void LineEchoLoop(int, const std::string& slaveName) {
  tarvo::CallerRecord caller;
  tarvo::testing::FakeConsole console;
  console.present = false;
  tarvo::PosixLine line(caller, {}, [&](const std::string& name) -> std::optional<std::string> {
    if (name == "DOOR_COM1") return slaveName;
    return std::nullopt;
  });
  tarvo::PollInputWait wait(line, console);
  line.Open(1, 0, 8, 0, 0, 2);
  while (!line.CarrierLost()) {
    wait.Wait(kLoopTimeoutMs);
    while (line.Available()) {
      const char c = static_cast<char>(line.Read());
      line.Send(std::string_view(&c, 1));
    }
  }
}

void RawEchoLoop(int slaveFd, const std::string&) {
  termios t{};
  tcgetattr(slaveFd, &t);
  cfmakeraw(&t);
  tcsetattr(slaveFd, TCSANOW, &t);
  for (;;) {
    pollfd p{slaveFd, POLLIN, 0};
    if (poll(&p, 1, kLoopTimeoutMs) < 0) continue;
    if (p.revents & (POLLHUP | POLLERR)) return;
    if (!(p.revents & POLLIN)) continue;
    char buffer[64];
    const ssize_t n = read(slaveFd, buffer, sizeof buffer);
    if (n <= 0 || write(slaveFd, buffer, static_cast<size_t>(n)) != n) return;
  }
}

struct Pty {
  Pty() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    slaveName = name;
  }
  int master = -1;
  int slave = -1;
  std::string slaveName;
};

// The echo loop in a child on the pty's slave.
pid_t StartLoop(const Pty& pty, const EchoLoop& loop) {
  const pid_t pid = fork();
  if (pid == 0) {
    close(pty.master);
    loop(pty.slave, pty.slaveName);
    _exit(0);
  }
  return pid;
}

// Ends the loop by hanging up the far end; returns the child's CPU seconds.
double StopLoop(Pty& pty, pid_t pid) {
  close(pty.master);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(pty.slave);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// One byte out, its echo back; milliseconds, or -1 when it never came.
double RoundTrip(int master, int timeoutMs) {
  const auto start = Clock::now();
  const char out = 'a';
  if (write(master, &out, 1) != 1) return -1;
  pollfd p{master, POLLIN, 0};
  char in = 0;
  if (poll(&p, 1, timeoutMs) <= 0 || read(master, &in, 1) != 1 || in != out) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double MedianEchoMs(const EchoLoop& loop) {
  Pty pty;
  const pid_t pid = StartLoop(pty, loop);
  std::vector<double> times;
  for (int i = 0; i < kWarmUp + kRoundTrips; ++i) {
    const double ms = RoundTrip(pty.master, i == 0 ? 5000 : 1000);
    if (ms < 0) {
      std::fprintf(stderr, "echo lost\n");
      break;
    }
    if (i >= kWarmUp) times.push_back(ms);
  }
  StopLoop(pty, pid);
  if (times.empty()) return -1;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Percent of one core used by the loop while nothing arrives.
double IdleCpuPercent(const EchoLoop& loop) {
  Pty pty;
  const pid_t pid = StartLoop(pty, loop);
  RoundTrip(pty.master, 5000);  // the loop is up and has opened its line
  const auto start = Clock::now();
  std::this_thread::sleep_for(kIdle);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * StopLoop(pty, pid) / seconds;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main() try {
  const double lineEcho = MedianEchoMs(LineEchoLoop);
  const double rawEcho = MedianEchoMs(RawEchoLoop);
  std::printf("echo round trip over a pty, median of %d:\n", kRoundTrips);
  std::printf("  PosixLine in PollInputWait  %8.4f ms\n", lineEcho);
  std::printf("  raw poll/read/write loop    %8.4f ms\n", rawEcho);
  std::printf("  ratio line/raw              %8.2f   (the door's target: under 2 ms)\n",
              Ratio(lineEcho, rawEcho));

  const double lineIdle = IdleCpuPercent(LineEchoLoop);
  const double rawIdle = IdleCpuPercent(RawEchoLoop);
  std::printf("CPU while waiting %lld s with nothing arriving (%d ms passes):\n",
              static_cast<long long>(kIdle.count()), kLoopTimeoutMs);
  std::printf("  PosixLine in PollInputWait  %8.4f %% of one core\n", lineIdle);
  std::printf("  raw poll loop               %8.4f %% of one core\n", rawIdle);
  std::printf("  ratio line/raw              %8.2f   (the door's target: under 1 %%)\n",
              Ratio(lineIdle, rawIdle));
  return lineEcho < 0 || rawEcho < 0 ? 1 : 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  return 1;
}
