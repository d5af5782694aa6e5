// The door on a real line, figure by figure, each side by side in the same run
// with cat and with the limit, tiny_door, the least a door can do, on the same
// kind of line (the door runs as door_rig, a process of its own):
//   0. the first screen (the example ballot's tarvo1.dat with its prompt)
//      against tiny_door sending the same bytes, and the door's writes for it;
//   1. a 1 MB ANSI screen over TCP loopback: throughput, and the same timed
//      by an outside caller (bench/outside_caller.py) as a check on this one;
//   2. the same on a pseudo-terminal;
//   3. CPU for that screen, whole and per MB (the slope from that screen to
//      one four times its size), each the players' own and with the caller's
//      added, since on loopback the kernel does part of a sender's TCP work in
//      the receiver's context; the least of the rounds;
//   4. system calls per echoed key (strace);
//   5. wake-ups a second, and system calls each, at an idle prompt (strace);
//   6. CPU while the caller floods 1 MB/s of ignored keys over TCP, in turns;
//   7. peak memory showing a 1 MB and an 8 MB screen.
// Every side of a row is measured alike (the same reader and steady clock;
// times from the first byte at the caller to the last, so no side's start-up
// is in them, but row 0's, from the answer to the ANSI test, sent to each
// side once it waits for it, to the last byte; CPU as the whole process less
// its own run on an empty screen), and the output says so. Runs take turns
// so that a busy host slows every side alike, and the medians are printed.
// Ratios matter, not the milliseconds: these machines are noisy. A table at
// the end gives each figure beside cat's and the limit's, with both ratios.
// Usage: door_line_bench [--short] [--first] [--rig DOOR_RIG]   (--short:
// small sizes, a quick check that every side runs; nothing is asserted about
// the figures; --first: row 0 alone; --rig: another build of door_rig, one
// from before a change, say)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The door's side: the rig built with this bench, or one named by --rig (a
// build from before a change, to set beside this one).
std::string gRig = TARVO_DOOR_RIG;
using namespace std::string_literals;

struct Options {
  size_t screenBytes = 1 << 20;
  size_t bigScreenBytes = 8 << 20;
  // The screen four times the size, for the CPU per MB.
  size_t slopeScreenBytes = 4 << 20;
  int rounds = 15;
  int keys = 500;
  double idleSeconds = 5;
  double floodSeconds = 1.5;
  int floodRounds = 5;
};

const Options kShort{.screenBytes = 512 << 10,
                     .bigScreenBytes = 1 << 20,
                     .slopeScreenBytes = 2 << 20,
                     .rounds = 3,
                     .keys = 50,
                     .idleSeconds = 1,
                     .floodSeconds = 0.5,
                     .floodRounds = 1};

constexpr int kStepTimeoutMs = 60000;
constexpr size_t kFloodBytesPerSecond = 1 << 20;
const std::string kLastLine = "END OF THE ART";
// What the door's echo of a typed "a" ends with: the colour reset.
const std::string kDoorEcho = "a\x1b[0m";

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

double CpuMs(const rusage& u) { return (Seconds(u.ru_utime) + Seconds(u.ru_stime)) * 1e3; }

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("write to the line failed: "s + std::strerror(errno));
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// --- Lines ----------------------------------------------------------------

enum class LineKind { kTcp, kPty };

// One connection: the door's end, inherited by the door's process, and the
// caller's end, which the bench plays (close-on-exec, so that the door sees
// the caller hang up).
struct Link {
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  explicit Link(LineKind kind) {
    if (kind == LineKind::kPty) {
      if (openpty(&caller, &door, nullptr, nullptr, nullptr) != 0) Fail("openpty failed");
      termios raw{};
      tcgetattr(door, &raw);
      cfmakeraw(&raw);
      tcsetattr(door, TCSANOW, &raw);
      fcntl(caller, F_SETFD, FD_CLOEXEC);
      return;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Fail("cannot listen on loopback");
    }
    caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(caller, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      Fail("cannot connect on loopback");
    }
    door = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (door < 0) Fail("accept failed");
    const int on = 1;
    ::setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~Link() {
    ::close(caller);
    ::close(door);
  }
  // Reads what the door sent until done says enough has come, then adds it
  // to got. Each read takes all that has come, up to a megabyte, straight
  // into memory set aside for it, so that the reader keeps up with any sender
  // and the times are the sender's (bench/outside_caller.py reads the same
  // way); done is asked after every read.
  void ReadUntil(std::string& got, const std::function<bool(std::string_view)>& done) const {
    constexpr size_t kReadBytes = 1 << 20;
    static std::vector<char> room;
    size_t count = 0;
    while (!done(std::string_view(room.data(), count))) {
      if (room.size() - count < kReadBytes) room.resize(count + kReadBytes);
      pollfd p{caller, POLLIN, 0};
      if (::poll(&p, 1, kStepTimeoutMs) == 0) Fail("the door stopped sending");
      const ssize_t n = ::read(caller, room.data() + count, kReadBytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) Fail("the line closed before the door was done");
      count += static_cast<size_t>(n);
    }
    got.append(room.data(), count);
  }
  int caller = -1;
  int door = -1;
};

// --- Processes --------------------------------------------------------------

// Who plays the door, and how it finds its line.
enum class Player { kRig, kTiny, kCat };

struct Child {
  pid_t pid = -1;
};

// Starts the player on the link: the rig finds the line through DOOR_LINE,
// tiny_door and cat on standard input and output. trace: strace's output file,
// or empty for none.
Child Start(Player player, const Link& link, std::vector<std::string> args,
            const std::string& trace = {}) {
  std::vector<std::string> argv;
  if (!trace.empty()) argv = {"strace", "-ttt", "-o", trace};
  argv.push_back(player == Player::kRig ? gRig : player == Player::kTiny ? TARVO_TINY_DOOR : "cat");
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DOOR_", 5) != 0) env.emplace_back(*e);
  }
  env.push_back("DOOR_LINE=fd:" + std::to_string(link.door));
  std::vector<char*> cenv;
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (player != Player::kRig) {
    posix_spawn_file_actions_adddup2(&actions, link.door, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, link.door, STDOUT_FILENO);
  }
  Child child;
  const int error =
      posix_spawnp(&child.pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) Fail("cannot run " + argv[0] + ": " + std::strerror(error));
  return child;
}

rusage Reap(const Child& child) {
  rusage usage{};
  int status = 0;
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) Fail("a player failed");
  }
  return usage;
}

// Until the player sleeps, waiting for the start signal: a real terminal's
// answer takes a round trip, far longer than what a player does between
// its request and its wait (the door reads and draws its first screen
// then), so no side's time may hold any of that work.
void WaitAsleep(const Child& child) {
  const std::string stat = "/proc/" + std::to_string(child.pid) + "/stat";
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
  for (int asleep = 0; asleep < 2;) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the command's closing parenthesis.
    const size_t paren = text.rfind(')');
    const bool sleeping =
        paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'S';
    asleep = sleeping ? asleep + 1 : 0;
    if (Clock::now() > end) Fail("the player never waited for its start signal");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// User and system CPU of a running process so far, in milliseconds.
// The scheduler's figure, in nanoseconds: the clock ticks of /proc/PID/stat
// are too coarse for a process that uses a fraction of a per cent.
double RunningCpuMs(pid_t pid) {
  double ns = 0;
  std::ifstream("/proc/" + std::to_string(pid) + "/schedstat") >> ns;
  return ns / 1e6;
}

void WaitFor(const Link& link, std::string_view text) {
  std::string got;
  link.ReadUntil(got, [text](std::string_view g) { return g.find(text) != std::string::npos; });
}

void WaitReady(const Link& link) { WaitFor(link, "ready"); }

// --- The closing table ------------------------------------------------------

// One figure of the door beside its reference's, measured in the same run.
struct Row {
  std::string figure{};
  std::string door{};
  std::string reference{};  // cat's figure, or another reference named in it
  std::string ratio{};      // the door's against the reference
  std::string limit{};      // tiny_door's figure: the least a door can do
  std::string limitRatio{};
  std::string target{};
};

using Table = std::vector<Row>;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The ratio a / b as format gives it; none where b measured nothing.
std::string RatioText(const char* format, double a, double b) {
  return b > 0 ? Format(format, a / b) : "-";
}

void PrintTable(const Table& table) {
  std::printf("\n%-44s %-18s %-20s %-7s %-14s %-9s %s\n", "figure", "door", "reference", "ratio",
              "limit", "ratio", "target");
  for (const Row& r : table) {
    std::printf("%-44s %-18s %-20s %-7s %-14s %-9s %s\n", r.figure.c_str(), r.door.c_str(),
                r.reference.c_str(), r.ratio.c_str(), r.limit.c_str(), r.limitRatio.c_str(),
                r.target.c_str());
  }
}

// --- Screens ----------------------------------------------------------------

class Scratch {
 public:
  Scratch() {
    std::string pattern = std::filesystem::temp_directory_path() / "tarvo-line-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp failed");
    dir_ = pattern;
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// ANSI art of about size bytes: coloured rows of PC block characters with
// CR LF line ends. The first line saves the cursor, so the door sends the
// screen in one piece, as an animation is sent.
std::string WriteArt(const Scratch& scratch, const std::string& name, size_t size) {
  std::string art = "\x1b[s\r\n";
  for (int row = 0; art.size() < size - 100; ++row) {
    art += "\x1b[1;3" + std::to_string(row % 8) + ";4" + std::to_string((row + 3) % 8) + "m";
    for (int col = 0; col < 76; ++col) art += static_cast<char>(col % 3 == 0 ? 0xDB : 0xB1);
    art += "\x1b[0m\r\n";
  }
  const std::string path = scratch.Path(name);
  std::ofstream(path, std::ios::binary) << art << kLastLine << "\r\n";
  return path;
}

struct ShowRun {
  double ms = 0;            // from the first byte at the caller to the last
  double fromSignalMs = 0;  // from the start signal to the last byte (not cat: it has none)
  double cpuMs = 0;         // the player's whole process, start-up included
  double peakKb = 0;  // the player's peak resident memory, while the screen's end is still due
  // The caller's CPU over the same span: on loopback the kernel does part of
  // the sender's TCP work in the receiver's context, the more the fuller the
  // sender keeps its socket (cat's writes block there; the door's seldom do).
  double callerCpuMs = 0;
  std::string got;  // what the caller received
};

double ThreadCpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return CpuMs(u);
}

// Peak resident memory of a running process (of its own program, unlike the
// rusage figure, which keeps the spawning process's).
double PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6);
  }
  return 0;
}

// What a player is asked to show, and when the caller has it all.
struct ShowJob {
  std::string rigMode = "show";  // the rig's mode: "show" or "first"
  std::string path{};
  // The player waits for the start signal once it has sent this, and the
  // caller sends the signal then.
  std::string waitsAfter = "ready";
  std::string signal = "g";
  // The caller has everything: given what came after the start signal.
  std::function<bool(std::string_view)> done{};
  // Sent once done holds (the key that ends the first screen's prompt).
  std::string key{};
  // The player's peak memory is read near the end (row 7 only: the reader
  // stops for it, so a timed run never does).
  bool samplePeak = false;
};

// The rig and tiny_door say "ready" (the rig's first screen: its ANSI test's
// request) and wait for the start signal; cat starts at once. Every side is
// timed alike, by the same reader and clock, from the first byte of the
// screen at the caller to the last: no side's start-up is in the time.
ShowRun Show(Player player, LineKind kind, const ShowJob& job) {
  Link link(kind);
  const size_t size = std::filesystem::file_size(job.path);
  std::vector<std::string> args = {job.path};
  if (player == Player::kRig) args = {job.rigMode, job.path};
  if (player == Player::kTiny) args = {"show", job.path};
  const Child child = Start(player, link, args);
  Clock::time_point signalled{};
  if (player != Player::kCat) {
    WaitFor(link, job.waitsAfter);
    WaitAsleep(child);
    signalled = Clock::now();
    WriteAll(link.caller, job.signal);
  }
  const double callerBefore = ThreadCpuMs();
  ShowRun run;
  // Sampled while the last tenth is still to come (more than a pseudo-
  // terminal holds): the player is alive and has held the screen at its
  // biggest; the door sends about as many bytes as the file has.
  const size_t sampleAt = size / 10 * 9;
  std::optional<Clock::time_point> first;
  Clock::time_point last{};
  // Taken when the last byte is in, before the reader hands over its bytes.
  link.ReadUntil(run.got, [&](std::string_view g) {
    if (!first && !g.empty()) first = Clock::now();
    if (job.samplePeak && run.peakKb == 0 && g.size() >= sampleAt) run.peakKb = PeakKb(child.pid);
    if (!job.done(g)) return false;
    last = Clock::now();
    run.callerCpuMs = ThreadCpuMs() - callerBefore;
    return true;
  });
  run.ms = std::chrono::duration<double, std::milli>(last - first.value_or(last)).count();
  run.fromSignalMs = std::chrono::duration<double, std::milli>(last - signalled).count();
  if (!job.key.empty()) WriteAll(link.caller, job.key);
  run.cpuMs = CpuMs(Reap(child));
  return run;
}

// A screen file shown whole: the door joins its lines and ends it with one
// NUL; cat and tiny_door send the file as it is.
ShowJob ScreenJob(Player player, const std::string& path) {
  const size_t size = std::filesystem::file_size(path);
  ShowJob job{.path = path};
  if (player == Player::kRig) {
    job.done = [size](std::string_view g) { return size == 0 || g.ends_with(kLastLine + "\0"s); };
  } else {
    job.done = [size](std::string_view g) { return g.size() >= size; };
  }
  return job;
}

ShowRun Show(Player player, LineKind kind, const std::string& path) {
  return Show(player, kind, ScreenJob(player, path));
}

// The player's peak memory showing the screen at path.
double PeakShowingKb(Player player, LineKind kind, const std::string& path) {
  ShowJob job = ScreenJob(player, path);
  job.samplePeak = true;
  return Show(player, kind, job).peakKb;
}

// The least of the rounds: a busy host only ever adds to a run's CPU.
double Least(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// CPU of whole runs on an empty screen, the screen and one four times its
// size; every side's start-up is taken off alike, as its own empty run.
struct CpuRuns {
  std::vector<double> empty, screen, slope;
  double Empty() const { return Least(empty); }
  // The screen's own cost. Noise can leave nothing of a figure: 0 then, and
  // no ratio is drawn from it.
  double Screen() const { return std::max(Least(screen) - Least(empty), 0.0); }
  double PerMb(const Options& o) const {
    const double mb = static_cast<double>(o.slopeScreenBytes - o.screenBytes) / (1 << 20);
    return std::max((Least(slope) - Least(screen)) / mb, 0.0);
  }
};

// A player's runs, its own CPU and with the caller's added.
struct CpuSides {
  CpuRuns alone, withCaller;
  void Add(std::vector<double> CpuRuns::*series, const ShowRun& run) {
    (alone.*series).push_back(run.cpuMs);
    (withCaller.*series).push_back(run.cpuMs + run.callerCpuMs);
  }
};

// Row 3, alone or with the caller's CPU: the door's against cat's and
// tiny_door's, for the screen and per MB.
void ReportCpu(const std::string& what, const CpuRuns& door, const CpuRuns& cat,
               const CpuRuns& tiny, const Options& o, Table& table) {
  const std::string kb = std::to_string(o.screenBytes >> 10) + " KB";
  const std::string slopeKb = std::to_string(o.slopeScreenBytes >> 10) + " KB";
  std::printf(
      "   %s: cat %.3f ms, door %.3f ms, tiny_door %.3f ms; door against cat: %.2fx, against "
      "tiny_door: %.2fx\n",
      what.c_str(), cat.Screen(), door.Screen(), tiny.Screen(), Ratio(door.Screen(), cat.Screen()),
      Ratio(door.Screen(), tiny.Screen()));
  std::printf(
      "   %s, per MB from %s to %s: cat %.3f ms, door %.3f ms, tiny_door %.3f ms; door against "
      "cat: %.2fx, against tiny_door: %.2fx\n",
      what.c_str(), kb.c_str(), slopeKb.c_str(), cat.PerMb(o), door.PerMb(o), tiny.PerMb(o),
      Ratio(door.PerMb(o), cat.PerMb(o)), Ratio(door.PerMb(o), tiny.PerMb(o)));
  table.push_back({.figure = "   " + what,
                   .door = Format("%.3f ms", door.Screen()),
                   .reference = Format("cat %.3f ms", cat.Screen()),
                   .ratio = RatioText("%.2fx", door.Screen(), cat.Screen()),
                   .limit = Format("%.3f ms", tiny.Screen()),
                   .limitRatio = RatioText("%.2fx", door.Screen(), tiny.Screen()),
                   .target = "at most 1.2x cat"});
  table.push_back({.figure = "     per MB (" + kb + " to " + slopeKb + ")",
                   .door = Format("%.3f ms", door.PerMb(o)),
                   .reference = Format("cat %.3f ms", cat.PerMb(o)),
                   .ratio = RatioText("%.2fx", door.PerMb(o), cat.PerMb(o)),
                   .limit = Format("%.3f ms", tiny.PerMb(o)),
                   .limitRatio = RatioText("%.2fx", door.PerMb(o), tiny.PerMb(o)),
                   .target = ""});
}

// Medians of the outside caller's first-to-last-byte times, in ms.
struct OutsideTimes {
  double door = 0, cat = 0, tiny = 0;
};

// The same screen timed by a caller of another make (bench/outside_caller.py):
// a check on this bench's own reader and clock.
std::optional<OutsideTimes> TimeOutside(LineKind kind, const std::string& art, int rounds) {
  const std::string command = "python3 " TARVO_SOURCE_DIR "/bench/outside_caller.py " +
                              std::string(kind == LineKind::kTcp ? "tcp" : "pty") + " " +
                              std::to_string(rounds) + " " + art + " " + gRig +
                              " " TARVO_TINY_DOOR " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  char line[512];
  OutsideTimes t;
  bool seen = false;
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    if (std::sscanf(line, "medians ms: door %lf cat %lf tiny %lf", &t.door, &t.cat, &t.tiny) == 3) {
      seen = true;
    } else {
      std::fputs(line, stderr);
    }
  }
  if (!seen) return std::nullopt;
  return t;
}

// Rows 1 to 3: the door, cat and tiny_door take turns on fresh lines of each kind.
void ReportScreens(const Options& o, const Scratch& scratch, Table& table) {
  const std::string art = WriteArt(scratch, "ART.ANS", o.screenBytes);
  const std::string slopeArt = WriteArt(scratch, "SLOPE.ANS", o.slopeScreenBytes);
  const std::string empty = scratch.Path("EMPTY.ANS");
  std::ofstream(empty).close();
  const std::string kb = std::to_string(o.screenBytes >> 10) + " KB";
  CpuSides catCpu, doorCpu, tinyCpu;
  for (const LineKind kind : {LineKind::kTcp, LineKind::kPty}) {
    const bool tcp = kind == LineKind::kTcp;
    std::vector<double> cat, door, tiny;
    for (int i = 0; i < o.rounds; ++i) {
      const ShowRun c = Show(Player::kCat, kind, art);
      const ShowRun d = Show(Player::kRig, kind, art);
      const ShowRun t = Show(Player::kTiny, kind, art);
      cat.push_back(c.ms);
      door.push_back(d.ms);
      tiny.push_back(t.ms);
      if (!tcp) continue;
      catCpu.Add(&CpuRuns::screen, c);
      doorCpu.Add(&CpuRuns::screen, d);
      tinyCpu.Add(&CpuRuns::screen, t);
      catCpu.Add(&CpuRuns::empty, Show(Player::kCat, kind, empty));
      doorCpu.Add(&CpuRuns::empty, Show(Player::kRig, kind, empty));
      tinyCpu.Add(&CpuRuns::empty, Show(Player::kTiny, kind, empty));
      catCpu.Add(&CpuRuns::slope, Show(Player::kCat, kind, slopeArt));
      doorCpu.Add(&CpuRuns::slope, Show(Player::kRig, kind, slopeArt));
      tinyCpu.Add(&CpuRuns::slope, Show(Player::kTiny, kind, slopeArt));
    }
    std::printf("%d. %s ANSI screen over %s: cat %.2f ms, door %.2f ms, tiny_door %.2f ms\n",
                tcp ? 1 : 2, kb.c_str(), tcp ? "TCP loopback" : "a pseudo-terminal", Median(cat),
                Median(door), Median(tiny));
    const char* target = tcp ? "at least 0.9 of cat" : "at least 0.95 of cat";
    const double toCat = Ratio(Median(cat), Median(door));
    std::printf("   door's throughput against cat: %.2f, against tiny_door: %.2f   (target: %s)\n",
                toCat, Ratio(Median(tiny), Median(door)), target);
    const std::string figure =
        std::to_string(tcp ? 1 : 2) + ". " + kb + " screen over " + (tcp ? "TCP" : "a pty");
    table.push_back({.figure = figure + ", throughput",
                     .door = Format("%.2f ms", Median(door)),
                     .reference = Format("cat %.2f ms", Median(cat)),
                     .ratio = RatioText("%.2f", Median(cat), Median(door)),
                     .limit = Format("%.2f ms", Median(tiny)),
                     .limitRatio = RatioText("%.2f", Median(tiny), Median(door)),
                     .target = target});
    if (const std::optional<OutsideTimes> out = TimeOutside(kind, art, o.rounds)) {
      const double outsideToCat = Ratio(out->cat, out->door);
      std::printf(
          "   timed by the outside caller (Python): cat %.2f ms, door %.2f ms, tiny_door %.2f ms; "
          "door against cat %.2f, against tiny_door %.2f; this bench's ratio is %.2f of it\n",
          out->cat, out->door, out->tiny, outsideToCat, Ratio(out->tiny, out->door),
          Ratio(toCat, outsideToCat));
      table.push_back(
          {.figure = "   the same, timed by outside_caller.py",
           .door = Format("%.2f ms", out->door),
           .reference = Format("cat %.2f ms", out->cat),
           .ratio = RatioText("%.2f", out->cat, out->door),
           .limit = Format("%.2f ms", out->tiny),
           .limitRatio = RatioText("%.2f", out->tiny, out->door),
           .target = "ratios agree within 15%: " + RatioText("%.2f", toCat, outsideToCat)});
    } else {
      std::printf("   the outside caller (python3 bench/outside_caller.py) did not run\n");
    }
  }
  std::printf(
      "3. CPU for that screen over TCP, the least of the rounds, each side's whole process "
      "less its own run on an empty screen (the door's: %.3f ms)\n",
      doorCpu.alone.Empty());
  std::printf("   (target: door at most 1.2x cat)\n");
  table.push_back({.figure = "3. CPU for the " + kb + " screen over TCP"});
  ReportCpu("alone", doorCpu.alone, catCpu.alone, tinyCpu.alone, o, table);
  ReportCpu("with the caller's CPU", doorCpu.withCaller, catCpu.withCaller, tinyCpu.withCaller, o,
            table);
  table.push_back({.figure = "   an empty screen, whole process",
                   .door = Format("%.3f ms", doorCpu.alone.Empty()),
                   .reference = Format("cat %.3f ms", catCpu.alone.Empty()),
                   .ratio = RatioText("%.2fx", doorCpu.alone.Empty(), catCpu.alone.Empty()),
                   .limit = Format("%.3f ms", tinyCpu.alone.Empty()),
                   .limitRatio = RatioText("%.2fx", doorCpu.alone.Empty(), tinyCpu.alone.Empty())});
}

// --- The first screen -----------------------------------------------------

// What the door's first-screen prompt ends with (" Press <ENTER> to
// Continue " and the colour reset).
bool PromptShown(std::string_view got) {
  return got.find(" to Continue ") != std::string::npos && got.ends_with("\x1b[0m");
}

bool HaveStrace();

// The rig's first screen starts as the door's does, with the ANSI test: its
// request, and a PC terminal's answer (the cursor three columns on) as the
// start signal; tiny_door is given the same signal.
constexpr std::string_view kAnsiRequest = "\x1b[6n";
constexpr std::string_view kPcTerminalAnswer = "\x1b[24;4R";
// The answer as strace shows the read of it.
constexpr std::string_view kTracedAnswer = "\"\\33[24;4R\"";

// The door's writes to the line for its first screen: from the ANSI test's
// answer to the key that ends the prompt (strace).
int FirstScreenWrites(const std::string& screen, const Scratch& scratch) {
  Link link(LineKind::kTcp);
  const std::string trace = scratch.Path("first.trace");
  const Child child = Start(Player::kRig, link, {"first", screen}, trace);
  WaitFor(link, kAnsiRequest);
  WriteAll(link.caller, kPcTerminalAnswer);
  std::string got;
  link.ReadUntil(got, PromptShown);
  WriteAll(link.caller, "\r");
  Reap(child);
  std::ifstream in(trace);
  int writes = 0;
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    const std::string call = line.substr(line.find(' ') + 1);
    if (call.starts_with("read(") && call.find(kTracedAnswer) != std::string::npos) started = true;
    if (call.starts_with("read(") && call.find("\"\\r\"") != std::string::npos) break;
    const bool write = call.starts_with("write(") || call.starts_with("sendto(") ||
                       call.starts_with("sendmsg(") || call.starts_with("writev(");
    if (started && write) ++writes;
  }
  return writes;
}

// Row 0: the door's first screen (the example ballot's tarvo1.dat, the ANSI
// test's probe wiped, both screens cleared, the file and its prompt) against
// tiny_door sending the very bytes the door sent. A first screen fits in one
// read, so both are timed from the start signal (the answer to the ANSI
// test) to the last byte; cat has no such signal.
void ReportFirstScreen(const Options& o, const Scratch& scratch, Table& table) {
  const std::string screen = TARVO_SOURCE_DIR "/examples/ballot/tarvo1.dat";
  ShowJob door{.rigMode = "first",
               .path = screen,
               .waitsAfter = std::string(kAnsiRequest),
               .signal = std::string(kPcTerminalAnswer),
               .done = PromptShown,
               .key = "\r"};
  const std::string bytes = Show(Player::kRig, LineKind::kTcp, door).got;
  const std::string capture = scratch.Path("FIRST.CAP");
  std::ofstream(capture, std::ios::binary) << bytes;
  const auto all = [size = bytes.size()](std::string_view g) { return g.size() >= size; };
  door.done = all;
  const ShowJob same{.path = capture, .signal = std::string(kPcTerminalAnswer), .done = all};
  for (const LineKind kind : {LineKind::kTcp, LineKind::kPty}) {
    std::vector<double> d, t;
    for (int i = 0; i < o.rounds * 4; ++i) {
      d.push_back(Show(Player::kRig, kind, door).fromSignalMs);
      t.push_back(Show(Player::kTiny, kind, same).fromSignalMs);
    }
    const char* over = kind == LineKind::kTcp ? "TCP" : "a pty";
    std::printf(
        "0. The first screen (%zu bytes) over %s, the ANSI test's answer to the last byte: door "
        "%.3f ms, "
        "tiny_door %.3f ms; door against tiny_door %.2fx   (target: at most 1.1x)\n",
        bytes.size(), over, Median(d), Median(t), Ratio(Median(d), Median(t)));
    table.push_back({.figure = "0. the first screen over " + std::string(over) + ", time",
                     .door = Format("%.3f ms", Median(d)),
                     .limit = Format("%.3f ms", Median(t)),
                     .limitRatio = RatioText("%.2fx", Median(d), Median(t)),
                     .target = "at most 1.1x the limit"});
  }
  if (!HaveStrace()) return;
  const int writes = FirstScreenWrites(screen, scratch);
  std::printf("   the door's writes for it: %d   (target: at most 3)\n", writes);
  table.push_back({.figure = "   writes for the first screen",
                   .door = std::to_string(writes),
                   .limit = "1",
                   .target = "at most 3"});
}

// --- Keys and idle prompts (strace) ----------------------------------------

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// The calls strace saw started within [from, to] (wall-clock seconds):
// all of them, and those that wait (each one a wake-up when it returns).
struct Calls {
  int all = 0;
  int waits = 0;
};

Calls CountCalls(const std::string& trace, double from, double to) {
  static const std::vector<std::string> kWaits = {"poll(",      "ppoll(",           "select(",
                                                  "pselect6(",  "epoll_wait(",      "epoll_pwait(",
                                                  "nanosleep(", "clock_nanosleep(", "read("};
  std::ifstream in(trace);
  Calls calls;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const double at = std::atof(line.c_str());
    if (at < from || at > to || line.compare(space + 1, 3, "---") == 0 ||
        line.compare(space + 1, 3, "+++") == 0) {
      continue;
    }
    ++calls.all;
    for (const std::string& w : kWaits) {
      // A read counts only where it waited: on a blocking line it is the wait.
      if (line.compare(space + 1, w.size(), w) == 0 &&
          (w != "read(" || line.find("EAGAIN") == std::string::npos)) {
        ++calls.waits;
        break;
      }
    }
  }
  return calls;
}

// Types keys one at a time, each once the last one's echo is back, and
// gives the calls per key.
double CallsPerKey(Player player, int keys, const Scratch& scratch) {
  Link link(LineKind::kTcp);
  const std::string trace = scratch.Path("keys.trace");
  const Child child = Start(player, link, {"prompt"}, trace);
  WaitReady(link);
  const std::string& echo = player == Player::kRig ? kDoorEcho : "a";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double from = WallSeconds();
  std::string got;
  for (int i = 0; i < keys; ++i) {
    got.clear();
    WriteAll(link.caller, "a");
    link.ReadUntil(got, [&](std::string_view g) { return g.ends_with(echo); });
  }
  const double to = WallSeconds();
  WriteAll(link.caller, "\r");
  Reap(child);
  return static_cast<double>(CountCalls(trace, from, to).all) / keys;
}

Calls IdleCallsPerSecond(Player player, double seconds, const Scratch& scratch) {
  Link link(LineKind::kTcp);
  const std::string trace = scratch.Path("idle.trace");
  const Child child = Start(player, link, {"prompt"}, trace);
  WaitReady(link);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double from = WallSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double to = WallSeconds();
  WriteAll(link.caller, "\r");
  Reap(child);
  Calls calls = CountCalls(trace, from, to);
  calls.all = static_cast<int>(calls.all / seconds + 0.5);
  calls.waits = static_cast<int>(calls.waits / seconds + 0.5);
  return calls;
}

void ReportKeys(const Options& o, const Scratch& scratch, Table& table) {
  if (!HaveStrace()) {
    std::printf("4. and 5. need strace (tools/install-deps installs it): not measured\n");
    table.push_back({.figure = "4. and 5. (need strace)",
                     .door = "not measured",
                     .reference = "",
                     .ratio = "",
                     .target = ""});
    return;
  }
  const double door = CallsPerKey(Player::kRig, o.keys, scratch);
  const double tiny = CallsPerKey(Player::kTiny, o.keys, scratch);
  std::printf("4. System calls per echoed key over TCP, %d keys: door %.1f, tiny_door %.1f\n",
              o.keys, door, tiny);
  std::printf("   (target: door at most 4)\n");
  const Calls idle = IdleCallsPerSecond(Player::kRig, o.idleSeconds, scratch);
  const Calls tinyIdle = IdleCallsPerSecond(Player::kTiny, o.idleSeconds, scratch);
  std::printf(
      "5. At an idle prompt for %.0f s: door %d wake-ups a second with %.1f system calls each, "
      "tiny_door %d wake-ups a second\n",
      o.idleSeconds, idle.waits, Ratio(idle.all, idle.waits), tinyIdle.waits);
  std::printf("   (target: door at most 1 a second)\n");
  table.push_back({.figure = "4. system calls per echoed key, TCP",
                   .door = Format("%.1f", door),
                   .limit = Format("%.1f", tiny),
                   .limitRatio = RatioText("%.2fx", door, tiny),
                   .target = "door at most 4"});
  table.push_back({.figure = "5. wake-ups a second at an idle prompt",
                   .door = std::to_string(idle.waits) +
                           Format(", %.1f calls each", Ratio(idle.all, idle.waits)),
                   .limit = std::to_string(tinyIdle.waits),
                   .target = "door at most 1"});
}

// --- Key flood --------------------------------------------------------------

struct FloodRun {
  double cpuPercent = 0;
  double takenMBps = 0;
};

// Byte 200 at the flood's rate: a key no input takes.
FloodRun Flood(Player player, double seconds) {
  Link link(LineKind::kTcp);
  const Child child = Start(player, link, {"prompt"});
  WaitReady(link);
  fcntl(link.caller, F_SETFL, fcntl(link.caller, F_GETFL) | O_NONBLOCK);
  const std::string chunk(64 << 10, static_cast<char>(200));
  const double cpuBefore = RunningCpuMs(child.pid);
  const auto start = Clock::now();
  size_t sent = 0;
  for (;;) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (elapsed >= seconds) break;
    const size_t due = static_cast<size_t>(elapsed * kFloodBytesPerSecond);
    if (due > sent) {
      const ssize_t n = ::write(link.caller, chunk.data(), std::min(due - sent, chunk.size()));
      if (n > 0) sent += static_cast<size_t>(n);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  FloodRun run;
  run.cpuPercent = 100.0 * (RunningCpuMs(child.pid) - cpuBefore) / (elapsed * 1e3);
  run.takenMBps = static_cast<double>(sent) / elapsed / (1 << 20);
  ::kill(child.pid, SIGKILL);
  Reap(child);
  return run;
}

// The door and tiny_door take turns, a round each at a time; the medians.
void ReportFlood(const Options& o, Table& table) {
  std::vector<double> doorCpu, doorTaken, tinyCpu, tinyTaken;
  for (int i = 0; i < o.floodRounds; ++i) {
    const FloodRun d = Flood(Player::kRig, o.floodSeconds);
    const FloodRun t = Flood(Player::kTiny, o.floodSeconds);
    doorCpu.push_back(d.cpuPercent);
    doorTaken.push_back(d.takenMBps);
    tinyCpu.push_back(t.cpuPercent);
    tinyTaken.push_back(t.takenMBps);
  }
  const FloodRun door{.cpuPercent = Median(doorCpu), .takenMBps = Median(doorTaken)};
  const FloodRun tiny{.cpuPercent = Median(tinyCpu), .takenMBps = Median(tinyTaken)};
  std::printf(
      "6. CPU while the caller floods 1 MB/s of ignored keys over TCP, %d rounds of %.1f s each "
      "(medians): door %.2f%% of a core (took %.2f MB/s), tiny_door %.2f%% (took %.2f MB/s)\n",
      o.floodRounds, o.floodSeconds, door.cpuPercent, door.takenMBps, tiny.cpuPercent,
      tiny.takenMBps);
  std::printf("   door against tiny_door: %.1fx   (target: at most 3x)\n",
              Ratio(door.cpuPercent, tiny.cpuPercent));
  table.push_back({.figure = "6. CPU under a 1 MB/s flood of ignored keys",
                   .door = Format("%.2f%% of a core", door.cpuPercent),
                   .limit = Format("%.2f%%", tiny.cpuPercent),
                   .limitRatio = RatioText("%.1fx", door.cpuPercent, tiny.cpuPercent),
                   .target = "at most 3x the limit"});
}

// --- Peak memory ------------------------------------------------------------

void ReportMemory(const Options& o, const Scratch& scratch, Table& table) {
  const std::string small = WriteArt(scratch, "SMALL.ANS", o.screenBytes);
  const std::string big = WriteArt(scratch, "BIG.ANS", o.bigScreenBytes);
  const double door = PeakShowingKb(Player::kRig, LineKind::kPty, small);
  const double doorBig = PeakShowingKb(Player::kRig, LineKind::kPty, big);
  const double cat = PeakShowingKb(Player::kCat, LineKind::kPty, small);
  const double tiny = PeakShowingKb(Player::kTiny, LineKind::kPty, small);
  std::printf(
      "7. Peak memory showing a %zu KB screen on a pseudo-terminal: door %.1f MB (%zu KB screen: "
      "%.1f MB), cat %.1f MB, "
      "tiny_door %.1f MB\n",
      o.screenBytes >> 10, door / 1024, o.bigScreenBytes >> 10, doorBig / 1024, cat / 1024,
      tiny / 1024);
  std::printf("   door's growth with the larger screen: %.2fx   (target: under 4 MB, flat)\n",
              Ratio(doorBig, door));
  const std::string kb = std::to_string(o.screenBytes >> 10) + " KB";
  table.push_back({.figure = "7. peak memory, " + kb + " screen",
                   .door = Format("%.1f MB", door / 1024),
                   .reference = Format("cat %.1f MB", cat / 1024),
                   .ratio = RatioText("%.2fx", door, cat),
                   .limit = Format("%.1f MB", tiny / 1024),
                   .limitRatio = RatioText("%.2fx", door, tiny),
                   .target = "under 4 MB"});
  table.push_back(
      {.figure = "   the door with a " + std::to_string(o.bigScreenBytes >> 10) + " KB screen",
       .door = Format("%.1f MB", doorBig / 1024),
       .reference = Format("the door %.1f MB", door / 1024),
       .ratio = RatioText("%.2fx", doorBig, door),
       .target = "flat"});
}

}  // namespace

int main(int argc, char** argv) try {
  bool quick = false;
  bool firstOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--short") {
      quick = true;
    } else if (std::string_view(argv[i]) == "--first") {
      firstOnly = true;
    } else if (std::string_view(argv[i]) == "--rig" && i + 1 < argc) {
      gRig = argv[++i];
    } else {
      std::fprintf(stderr, "usage: door_line_bench [--short] [--first] [--rig DOOR_RIG]\n");
      return 2;
    }
  }
  const Options o = quick ? kShort : Options{};
  ::signal(SIGPIPE, SIG_IGN);
  Scratch scratch;
  Table table;
  std::printf(
      "Every side of a row is measured alike: the same reader, the same steady clock, times "
      "from the first byte the caller receives to the last (no side's start-up in them; row "
      "0 from the answer to the ANSI test, sent to each side once it waits for it, to the last "
      "byte), CPU as each side's whole process less its own run on an empty screen. tiny_door "
      "is the limit, the least a door can do.\n\n");
  ReportFirstScreen(o, scratch, table);
  if (firstOnly) {
    PrintTable(table);
    return 0;
  }
  ReportScreens(o, scratch, table);
  ReportKeys(o, scratch, table);
  ReportFlood(o, table);
  ReportMemory(o, scratch, table);
  PrintTable(table);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "door_line_bench: %s\n", e.what());
  return 1;
}
