// What the operator's console costs the caller's echo, measured side by side
// in one run: one typed key echoed through PrintAt, with the input loop's
// console poll of that pass, on
//  - a console that drops its bytes (the least there is),
//  - a terminal console on a pseudo-terminal that is read,
//  - the console socket with nobody attached (the screen model only),
//  - the console socket with an operator who reads everything,
//  - the console socket with an operator whose terminal never reads.
// Microseconds per echo (the best of a few rounds) and the ratio to the first.
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "console/console_protocol.h"
#include "display/print_at.h"
#include "host/posix_console.h"
#include "host/posix_console_socket.h"
#include "host/posix_socket_console.h"
#include "support/fakes.h"

namespace {

constexpr int kEchoes = 20000;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;
using tarvo::testing::FakeClock;
using tarvo::testing::FakeInputWait;
using tarvo::testing::FakeLine;

class DroppingConsole : public tarvo::AnsiConsole {
 public:
  DroppingConsole() : AnsiConsole(true) {}
  bool Present() const override { return true; }
  std::string PollKey() override { return {}; }
  bool RunShell() override { return false; }

 protected:
  void Emit(std::string_view) override {}
};

// Microseconds per echo on this console, the best of the rounds.
double EchoMicros(tarvo::Console& console) {
  tarvo::CallerRecord caller;
  caller.AnsiDetected = true;
  caller.ColorMode = true;
  caller.LocalDisplay = true;
  FakeLine line;
  FakeClock clock;
  FakeInputWait wait{clock};
  tarvo::Session s{caller, line, console, clock, wait};
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < kEchoes; ++i) {
      s.cursorRow = 12;
      s.cursorCol = 1 + i % 70;
      s.literalNext = true;
      tarvo::PrintAt(s, "x", {.fg = 10});
      console.PollKey();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    best = std::min(best, us / kEchoes);
    line.sent.clear();
  }
  return best;
}

// Reads fd until it closes, in a thread of its own.
class Reader {
 public:
  explicit Reader(int fd)
      : thread_([fd] {
          char buffer[65536];
          while (read(fd, buffer, sizeof buffer) > 0) {
          }
        }) {}
  ~Reader() { thread_.join(); }

 private:
  std::thread thread_;
};

double TerminalConsole() {
  int master = -1;
  int slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  double us = 0;
  {
    Reader reader(master);
    {
      tarvo::PosixConsole console(slave, slave, false, true);
      us = EchoMicros(console);
    }
    close(slave);  // the reader sees the end
  }
  close(master);
  return us;
}

// An operator attached to the console at path: the door answers the hello on
// its next poll.
int Attach(tarvo::SocketConsole& console, const std::string& path) {
  const int fd = tarvo::ConnectTo(path);
  if (fd < 0) return -1;
  const std::string hello = tarvo::EncodeFrame(tarvo::FrameType::kHello, tarvo::EncodeHello({}));
  if (write(fd, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size())) return -1;
  for (int i = 0; i < 1000 && console.PollKey().empty(); ++i) usleep(1000);
  return fd;
}

enum class Operator { kNone, kReading, kStalled };

double SocketConsole(Operator op) {
  char folder[] = "/tmp/tarvo-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return -1;
  double us = 0;
  {
    tarvo::SocketConsole console(std::string(folder) + "/", "bench", {});
    console.OpenForNode(1);
    int fd = op == Operator::kNone ? -1 : Attach(console, console.socketPath());
    if (op == Operator::kReading) {
      Reader reader(fd);
      us = EchoMicros(console);
      shutdown(fd, SHUT_RDWR);
    } else {
      us = EchoMicros(console);
    }
    if (fd >= 0) close(fd);
  }
  rmdir(folder);
  return us;
}

}  // namespace

int main() {
  DroppingConsole dropping;
  const double none = EchoMicros(dropping);
  const double terminal = TerminalConsole();
  const double nobody = SocketConsole(Operator::kNone);
  const double reading = SocketConsole(Operator::kReading);
  const double stalled = SocketConsole(Operator::kStalled);
  const auto row = [none](const char* what, double us) {
    std::printf("  %-44s %8.3f us   x%.2f\n", what, us, none > 0 ? us / none : 0);
  };
  std::printf("one echoed key through PrintAt and the pass's console poll, best of %d x %d:\n",
              kRounds, kEchoes);
  row("console that drops its bytes", none);
  row("terminal console on a read pseudo-terminal", terminal);
  row("console socket, nobody attached", nobody);
  row("console socket, operator reading", reading);
  row("console socket, operator's terminal stalled", stalled);
  return none < 0 || terminal < 0 || nobody < 0 || reading < 0 || stalled < 0 ? 1 : 0;
}
