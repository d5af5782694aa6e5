// A door waiting for its caller, on the real line over a pseudo-terminal, each
// figure measured side by side with a minimal raw loop in the same run:
//   1. CPU used while DoorInput waits at a prompt (target: under 1% of one
//      core), against a loop that only polls the line;
//   2. echo latency of one typed byte (target: median under 2 ms), against a
//      loop that reads a byte and writes it back;
//   3. ShowFile throughput for a 1 MB ANSI file (target: at least 0.8 of
//      cat), against cat writing the same file to the same line.
// Usage: door_wait_bench [idle seconds, default 10]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/fault.h"
#include "bench/door_rig.h"
#include "door/door_input.h"
#include "door/show_file.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "session/session.h"

extern char** environ;

namespace tarvo {
namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile99(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() * 99 / 100];
}

// Runs body on a thread of its own, as the door; a fault or the door's end
// is reported. cpuMs: the thread's CPU time.
std::thread OnDoorThread(const std::function<void()>& body, std::atomic<double>* cpuMs = nullptr) {
  return std::thread([body, cpuMs] {
    const double before = ThreadCpuMs();
    try {
      body();
    } catch (const Fault& fault) {
      std::fprintf(stderr, "door fault %d: %s\n", fault.number(), fault.detail().c_str());
    } catch (const ProgramEnd&) {
      std::fprintf(stderr, "the door ended\n");
    }
    if (cpuMs) *cpuMs = ThreadCpuMs() - before;
  });
}

// --- 1. CPU while waiting ------------------------------------------------

double DoorIdleCpuPercent(int seconds) {
  Pty pty;
  DoorRig door(pty);
  std::atomic<double> cpuMs{0};
  const auto start = Clock::now();
  std::thread t =
      OnDoorThread([&] { DoorInput(door.session, {.maxLength = 1, .fg = 10}); }, &cpuMs);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  WriteAll(pty.master, "x");
  t.join();
  return cpuMs / MsSince(start) * 100.0;
}

// Only polls the line, with the same timeout as the door's idle pass.
double RawIdleCpuPercent(int seconds) {
  Pty pty;
  std::atomic<double> cpuMs{0};
  const auto start = Clock::now();
  std::thread t([&] {
    const double before = ThreadCpuMs();
    for (;;) {
      pollfd fd{pty.slave, POLLIN, 0};
      if (::poll(&fd, 1, 50) > 0) break;
    }
    cpuMs = ThreadCpuMs() - before;
  });
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  WriteAll(pty.master, "x");
  t.join();
  return cpuMs / MsSince(start) * 100.0;
}

// --- 2. Echo latency -----------------------------------------------------

constexpr int kEchoSamples = 1000;

// Each sample: one byte typed, timed until its whole echo is back.
std::vector<double> TimeEchoes(const Pty& pty, std::string_view echoEnd) {
  std::vector<double> samples;
  std::string got;
  for (int i = 0; i < kEchoSamples; ++i) {
    got.clear();
    const auto start = Clock::now();
    WriteAll(pty.master, "a");
    pty.ReadUntil(got, [&](const std::string& g) { return g.ends_with(echoEnd); });
    samples.push_back(MsSince(start));
  }
  return samples;
}

std::vector<double> DoorEchoMs() {
  Pty pty;
  DoorRig door(pty);
  std::thread t = OnDoorThread([&] { DoorInput(door.session, {.fg = 10}); });
  // The echo of a typed character ends with the colour reset.
  std::vector<double> samples = TimeEchoes(pty, "a\x1b[0m");
  WriteAll(pty.master, "\r");
  t.join();
  return samples;
}

std::vector<double> RawEchoMs() {
  Pty pty;
  std::thread t([&] {
    for (int i = 0; i < kEchoSamples; ++i) {
      pollfd fd{pty.slave, POLLIN, 0};
      ::poll(&fd, 1, 50);
      char byte;
      if (::read(pty.slave, &byte, 1) == 1) {
        WriteAll(pty.slave, std::string_view(&byte, 1));
      } else {
        --i;
      }
    }
  });
  std::vector<double> samples = TimeEchoes(pty, "a");
  t.join();
  return samples;
}

// --- 3. ShowFile throughput ----------------------------------------------

constexpr size_t kArtBytes = 1 << 20;
constexpr int kShowRuns = 11;
const std::string kLastLine = "END OF THE ART";

// ANSI art: coloured rows of PC block characters, CR LF line ends. With
// savesCursor the first line holds ESC [s, so ShowFile sends the file whole.
std::string MakeArt(bool savesCursor) {
  std::string art = savesCursor ? "\x1b[s\r\n" : "";
  for (int row = 0; art.size() < kArtBytes - 100; ++row) {
    art += "\x1b[1;3" + std::to_string(row % 8) + ";4" + std::to_string((row + 3) % 8) + "m";
    for (int col = 0; col < 76; ++col) art += static_cast<char>(col % 3 == 0 ? 0xDB : 0xB1);
    art += "\x1b[0m\r\n";
  }
  return art + kLastLine + "\r\n";
}

std::string WriteArt(const std::string& dir, const std::string& name, bool savesCursor) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << MakeArt(savesCursor);
  return path;
}

double CatMs(const std::string& path) {
  Pty pty;
  // A blocking descriptor of its own for cat, on the same raw line.
  const int out = ::open(ptsname(pty.master), O_WRONLY | O_NOCTTY);
  const size_t size = std::filesystem::file_size(path);
  const auto start = Clock::now();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  char cat[] = "cat";
  std::string file = path;
  char* argv[] = {cat, file.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot run cat");
  }
  std::string got;
  pty.ReadUntil(got, [&](const std::string& g) { return g.size() >= size; });
  const double ms = MsSince(start);
  waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out);
  return ms;
}

// The door shows the file; the bench answers every page prompt with Enter.
double ShowFileMs(const std::string& path) {
  Pty pty;
  DoorRig door(pty);
  std::string name = path;
  const auto start = Clock::now();
  std::thread t = OnDoorThread([&] { ShowFile(door.session, name); });
  std::string got;
  size_t scanned = 0;
  pty.ReadUntil(got, [&](const std::string& g) {
    for (size_t at = g.find("to Exit ", scanned); at != std::string::npos;
         at = g.find("to Exit ", at + 1)) {
      WriteAll(pty.master, "\r");
      scanned = at + 1;
    }
    scanned = std::max(scanned, g.size() > 16 ? g.size() - 16 : 0);
    return g.find(kLastLine, g.size() > 4096 ? g.size() - 4096 : 0) != std::string::npos &&
           (g.ends_with(std::string_view("\0", 1)) || g.ends_with(std::string("\0\r\n", 3)));
  });
  const double ms = MsSince(start);
  WriteAll(pty.master, "\r");  // for a prompt after the very last line
  t.join();
  return ms;
}

// cat and ShowFile take turns, so a busy host slows both alike.
void ReportShowFile(const char* form, const std::string& path) {
  std::vector<double> cat;
  std::vector<double> door;
  for (int i = 0; i < kShowRuns; ++i) {
    cat.push_back(CatMs(path));
    door.push_back(ShowFileMs(path));
  }
  std::printf("  %-34s cat %7.2f ms   ShowFile %7.2f ms   throughput %.2f of cat\n", form,
              Median(cat), Median(door), Median(cat) / Median(door));
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  std::printf("1. CPU while waiting at a prompt for %d s (target: door under 1%% of a core)\n",
              seconds);
  const double rawCpu = RawIdleCpuPercent(seconds);
  const double doorCpu = DoorIdleCpuPercent(seconds);
  std::printf("  raw poll loop %.3f%%   door %.3f%%   door/raw %.1f\n", rawCpu, doorCpu,
              rawCpu > 0 ? doorCpu / rawCpu : 0.0);

  std::printf("2. Echo latency of a typed byte, %d samples (target: door median under 2 ms)\n",
              kEchoSamples);
  const std::vector<double> raw = RawEchoMs();
  const std::vector<double> door = DoorEchoMs();
  std::printf(
      "  raw echo loop median %.3f ms p99 %.3f ms   door median %.3f ms p99 %.3f ms   "
      "door/raw %.1f\n",
      Median(raw), Percentile99(raw), Median(door), Percentile99(door), Median(door) / Median(raw));

  std::printf("3. ShowFile of a 1 MB ANSI file against cat on the same line (target: 0.8)\n");
  const std::string dir = std::filesystem::temp_directory_path() / "tarvo-bench-XXXXXX";
  std::string pattern = dir;
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  ReportShowFile("whole (ESC [s in the first lines)", WriteArt(pattern, "ANIM.ANS", true));
  ReportShowFile("line by line, 21 lines a page", WriteArt(pattern, "ART.ANS", false));
  std::filesystem::remove_all(pattern);
  return 0;
}
