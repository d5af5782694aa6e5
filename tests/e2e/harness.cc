// The harness's processes, terminals, sockets and environments; every wait
// waits for a state on a screen or a stream, never for a fixed time.
#include "e2e/harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <linux/close_range.h>
#include <netinet/in.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

std::vector<std::string> ChildEnvironment(const DoorRun& run, const std::string& linePath,
                                          const std::string& consolePath) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!Steers(*e)) env.emplace_back(*e);
  }
  SetVar(env, "LANG", "C.UTF-8");
  if (run.handedFds.empty()) {
    SetVar(env, run.lineVariable, run.lineOnStdio ? "stdio" : linePath);
  }
  // The operator's pseudo-terminal is the door's own terminal, which is its
  // console only when named so.
  if (!run.lineOnStdio) SetVar(env, "DOOR_CONSOLE", "tty");
  if (!run.fakeTime.empty()) {
    SetVar(env, "LD_PRELOAD", FakeTimeLibrary());
    SetVar(env, "FAKETIME", run.fakeTime);
    SetVar(env, "FAKETIME_NO_CACHE", "1");
    // The door's short timers (the ANSI test's answer window, the rest of a
    // key after ESC, a stalled line) keep real time: at x10 the answer
    // window is a fifth of a second, which a loaded machine can take from
    // the test before it answers.
    SetVar(env, "FAKETIME_DONT_FAKE_MONOTONIC", "1");
  }
  for (const std::string& name : run.unset) {
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
  }
  for (const auto& [name, value] : run.env) SetVar(env, name, value);
  if (run.consoleOnLinePath) SetVar(env, "DOOR_CONSOLE", linePath);
  if (run.lineOnStdio && run.consoleBesideStdio) SetVar(env, "DOOR_CONSOLE", consolePath);
  // A sanitizer build would refuse to start with a library (libfaketime)
  // preloaded before its runtime.
  if (std::any_of(env.begin(), env.end(),
                  [](const std::string& e) { return e.starts_with("LD_PRELOAD="); })) {
    const char* asan = getenv("ASAN_OPTIONS");
    SetVar(env, "ASAN_OPTIONS",
           (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
               "verify_asan_link_order=0");
  }
  return env;
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

// Handed descriptors are numbered below this in the door; the copies made on
// the way there sit above it.
constexpr int kHandedLimit = 100;
constexpr size_t kMostHanded = 8;

bool HandedFdsFit(const std::vector<std::pair<int, int>>& handed) {
  return handed.size() <= kMostHanded &&
         std::all_of(handed.begin(), handed.end(), [](const std::pair<int, int>& h) {
           return h.first >= 0 && h.second > STDERR_FILENO && h.second < kHandedLimit;
         });
}

// In the child: each handed descriptor under its own number, by way of a copy
// so that one's source may be another's number. Nothing else of the test
// program's stays open in the door, as under a careful host.
void PlaceHandedFds(const std::vector<std::pair<int, int>>& handed) {
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  std::array<int, kMostHanded> copies{};
  for (size_t i = 0; i < handed.size(); ++i) {
    copies[i] = fcntl(handed[i].first, F_DUPFD_CLOEXEC, kHandedLimit);
  }
  for (size_t i = 0; i < handed.size(); ++i) dup2(copies[i], handed[i].second);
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
    ASSERT_GT(n, 0) << "write to the door's line failed: " << std::strerror(errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// A TCP socket listening on 127.0.0.1 at a port of the system's choice,
// which address gets; -1 on failure.
int ListenOnLoopback(sockaddr_in& address) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if (bind(listener, any, length) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, any, &length) == 0) {
    return listener;
  }
  ADD_FAILURE() << "cannot listen on 127.0.0.1: " << std::strerror(errno);
  close(listener);
  return -1;
}

int AcceptWithin(int listener, milliseconds timeout) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) != 1) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// Two ends of a TCP connection over 127.0.0.1: {host, caller}.
std::pair<int, int> ConnectOverLoopback() {
  sockaddr_in address{};
  const int listener = ListenOnLoopback(address);
  if (listener < 0) return {-1, -1};
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int host = -1;
  if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    host = AcceptWithin(listener, kPatience);
  }
  if (host < 0) ADD_FAILURE() << "loopback connection: " << std::strerror(errno);
  close(listener);
  return {host, caller};
}

constexpr unsigned char kIac = 255;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDo = 253;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSuppressGoAhead = 3;
constexpr unsigned char kTerminalType = 24;
constexpr unsigned char kWindowSize = 31;
constexpr unsigned char kSend = 1;

// What a telnet BBS sends a new caller: it echoes and suppresses go-ahead (so
// the client sends each key as typed and echoes nothing), and asks for the
// window size and the terminal type, with its name at once.
std::string HostNegotiation() {
  const unsigned char bytes[] = {kIac, kWill, kEcho,         kIac,  kWill, kSuppressGoAhead,
                                 kIac, kDo,   kWindowSize,   kIac,  kDo,   kTerminalType,
                                 kIac, kSb,   kTerminalType, kSend, kIac,  kSe};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

size_t WriteWithoutWaiting(int fd, std::string_view bytes) {
  if (fd < 0 || bytes.empty()) return 0;
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t n;
  do {
    n = write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  fcntl(fd, F_SETFL, flags);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

std::string FakeTimeLibrary() {
  glob_t found{};
  std::string path;
  if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    path = found.gl_pathv[0];
  }
  globfree(&found);
  return path;
}

Pipe::~Pipe() {
  Close(read);
  Close(write);
}

void Pipe::Open() {
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  read = fds[0];
  write = fds[1];
}

void Pipe::Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

SocketLine::SocketLine(SocketKind kind) {
  if (kind == SocketKind::kLoopback) {
    std::tie(host, caller) = ConnectOverLoopback();
    return;
  }
  std::array<int, 2> fds{};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()) != 0) {
    ADD_FAILURE() << "socketpair: " << std::strerror(errno);
    return;
  }
  host = fds[0];
  caller = fds[1];
}

SocketLine::~SocketLine() {
  Pipe::Close(host);
  Pipe::Close(caller);
}

LoopbackListener::LoopbackListener() {
  sockaddr_in address{};
  fd = ListenOnLoopback(address);
  port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { Pipe::Close(fd); }

TelnetCaller::TelnetCaller() {
  sockaddr_in address{};
  const int listener = ListenOnLoopback(address);
  if (listener < 0) return;
  const std::string port = std::to_string(ntohs(address.sin_port));
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    ioctl(pty_.slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(pty_.slave, fd);
    setenv("TERM", "ansi", 1);
    // No start-up file, no escape character: the caller's keys all go through.
    execlp("telnet", "telnet", "-c", "-E", "127.0.0.1", port.c_str(), nullptr);
    _exit(127);
  }
  host_ = AcceptWithin(listener, kPatience);
  close(listener);
  if (host_ < 0) {
    ADD_FAILURE() << "telnet (Debian package inetutils-telnet) did not connect";
    return;
  }
  const std::string negotiation = HostNegotiation();
  if (send(host_, negotiation.data(), negotiation.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(negotiation.size())) {
    ADD_FAILURE() << "telnet host: cannot negotiate: " << std::strerror(errno);
  }
}

TelnetCaller::~TelnetCaller() {
  Quit();
  Pipe::Close(host_);
}

void TelnetCaller::Resize(int rows, int cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(pty_.master, TIOCSWINSZ, &size);
}

void TelnetCaller::Quit() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

DoorProcess::DoorProcess(const DoorRun& run)
    : lineOnStdio_(run.lineOnStdio),
      consoleBeside_(run.lineOnStdio && run.consoleBesideStdio),
      relaysByteByByte_(run.relaysByteByByte),
      linePipes_(run.lineOnStdio && run.linePipes),
      answersAnsi_(run.callerAnswersAnsi),
      callerUtf8_(run.callerUtf8) {
  if (!run.fakeTime.empty() && FakeTimeLibrary().empty()) {
    ADD_FAILURE() << "libfaketime is not installed (Debian package faketime)";
    return;
  }
  if (!HandedFdsFit(run.handedFds)) {
    ADD_FAILURE() << "handed descriptors go to numbers 3 to " << kHandedLimit - 1 << ", at most "
                  << kMostHanded;
    return;
  }
  // A caller gone while the test still types is a failed write, not the end
  // of the test program.
  signal(SIGPIPE, SIG_IGN);
  consoleAtStart_ = consolePty_.Settings();
  lineAtStart_ = linePty_.Settings();
  if (linePipes_) {
    OpenPipes();
  } else if (run.callerFd >= 0) {
    callerIn_ = callerOut_ = run.callerFd;
  } else {
    callerIn_ = callerOut_ = linePty_.master;
  }
  Start(run);
  if (run.connectBackListener >= 0) {
    connectedBack_ = AcceptWithin(run.connectBackListener, kPatience);
    if (connectedBack_ < 0) ADD_FAILURE() << "the door did not connect back\n" << Describe();
    callerIn_ = callerOut_ = connectedBack_;
  }
}

void DoorProcess::OpenPipes() {
  for (Pipe* p : {&toDoor_, &fromDoor_, &doorErrors_}) p->Open();
  for (int fd : {fromDoor_.read, doorErrors_.read}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  callerIn_ = fromDoor_.read;
  callerOut_ = toDoor_.write;
}

// The door's terminal (the console, or the line when it runs host style on a
// pseudo-terminal) becomes its controlling terminal, as under a BBS or a
// login; on pipes it has none.
void DoorProcess::Start(const DoorRun& run) {
  std::vector<std::string> argStrings{run.exe};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<std::string> envStrings =
      ChildEnvironment(run, linePty_.slavePath, consolePty_.slavePath);
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);
  const int terminal = run.lineOnStdio ? linePty_.slave : consolePty_.slave;
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    if (linePipes_) {
      dup2(toDoor_.read, STDIN_FILENO);
      dup2(fromDoor_.write, STDOUT_FILENO);
      dup2(doorErrors_.write, STDERR_FILENO);
    } else {
      ioctl(terminal, TIOCSCTTY, 0);
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, fd);
    }
    PlaceHandedFds(run.handedFds);
    signal(SIGPIPE, SIG_DFL);
    // As a host starts it, whatever started the tests (nohup ignores SIGHUP):
    // a hang-up signal before the door's own handlers would otherwise be lost.
    for (int sig : {SIGHUP, SIGTERM}) signal(sig, SIG_DFL);
    if (!run.workDir.empty() && chdir(run.workDir.c_str()) != 0) _exit(126);
    execve(run.exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  // The door's ends are the door's alone, so that each side sees the other
  // close.
  for (int* fd : {&toDoor_.read, &fromDoor_.write, &doorErrors_.write}) Pipe::Close(*fd);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  Pipe::Close(connectedBack_);
}

void DoorProcess::CallerTypes(std::string_view bytes) {
  ASSERT_GE(callerOut_, 0) << "the caller has hung up";
  WriteAll(callerOut_, bytes);
}

void DoorProcess::OperatorTypes(std::string_view bytes) {
  ASSERT_TRUE(!lineOnStdio_ || consoleBeside_) << "this host-style run has no console";
  WriteAll(consolePty_.master, bytes);
}

size_t DoorProcess::CallerTypesSome(std::string_view bytes) {
  return WriteWithoutWaiting(callerOut_, bytes);
}

size_t DoorProcess::OperatorTypesSome(std::string_view bytes) {
  if (lineOnStdio_ && !consoleBeside_) return 0;
  return WriteWithoutWaiting(consolePty_.master, bytes);
}

void DoorProcess::HangUp() {
  if (callerOut_ == linePty_.master) {
    linePty_.CloseMaster();
    callerIn_ = callerOut_ = -1;
  } else if (linePipes_) {
    Pipe::Close(toDoor_.write);
    callerOut_ = -1;
  } else if (IsSocket(callerOut_)) {
    shutdown(callerOut_, SHUT_RDWR);
    callerOut_ = -1;
  } else {
    ADD_FAILURE() << "this caller hangs up on its own (TelnetCaller::Quit)";
  }
}

void DoorProcess::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

int DoorProcess::SignalUntilGone(const std::vector<int>& signals, milliseconds spacing) {
  for (const int sig : signals) {
    Signal(sig);
    const auto end = Clock::now() + spacing;
    while (!Reap(false) && Clock::now() < end) Pump(milliseconds(20));
    if (pid_ <= 0) {
      Drain();
      return sig;
    }
  }
  kill(pid_, SIGKILL);
  Reap(true);
  return 0;
}

// An end that reports end of file or an error is read no more (a pipe's
// read end is closed).
void DoorProcess::HoldConsoleOutput(bool held) {
  ASSERT_EQ(tcflow(consolePty_.slave, held ? TCOOFF : TCOON), 0) << std::strerror(errno);
}

bool DoorProcess::Pump(milliseconds wait) {
  std::array<pollfd, 3> fds{pollfd{consoleRead_ ? consolePty_.master : -1, POLLIN, 0},
                            pollfd{callerRead_ ? callerIn_ : -1, POLLIN, 0},
                            pollfd{doorErrors_.read, POLLIN, 0}};
  if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0) return false;
  std::array<char, 4096> buffer{};
  bool came = false;
  for (const pollfd& p : fds) {
    if (p.fd < 0 || p.revents == 0) continue;
    if (relaysByteByByte_ && p.fd == callerIn_) {
      RelayBytes();
      continue;
    }
    const ssize_t n = read(p.fd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      came = came || p.fd != consolePty_.master;  // the console's end stays open
      if (p.fd == callerIn_) callerIn_ = -1;
      if (p.fd == fromDoor_.read) Pipe::Close(fromDoor_.read);
      if (p.fd == doorErrors_.read) Pipe::Close(doorErrors_.read);
      continue;
    }
    came = true;
    const std::string_view bytes(buffer.data(), static_cast<size_t>(n));
    if (p.fd == consolePty_.master) {
      TakeConsole(bytes);
    } else if (p.fd == callerIn_) {
      TakeCaller(bytes);
    } else {
      errorBytes_.append(bytes);
    }
  }
  return came;
}

// Pass after pass as the relay makes them, the bytes passed on to the caller's
// terminal together (a terminal takes an escape sequence whole).
void DoorProcess::RelayBytes() {
  std::string relayed;
  while (callerIn_ >= 0 && relayed.size() < 4096) {
    pollfd p{callerIn_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || Reap(false)) break;
    char byte = 0;
    const ssize_t n = read(callerIn_, &byte, 1);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      callerIn_ = -1;
      break;
    }
    relayed += byte;
  }
  if (!relayed.empty()) TakeCaller(relayed);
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
    FeedCaller(bytes.substr(fed, scanFrom_ - start - fed));
    fed = scanFrom_ - start;
    if (callerOut_ >= 0) {
      CallerTypes(CursorReport(callerScreen_.CursorRow(), callerScreen_.CursorCol()));
    }
  }
  FeedCaller(bytes.substr(fed));
}

void DoorProcess::FeedCaller(std::string_view bytes) {
  if (callerUtf8_) {
    callerScreen_.Feed(bytes);
  } else {
    callerTerminal_.Write(bytes);
  }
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

void DoorProcess::Drain() {
  while (Pump(milliseconds(0))) {
  }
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
  Drain();
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

bool ReapChild(pid_t& pid, int& status, bool block, long* peakKb) {
  if (pid <= 0) return true;
  pid_t r;
  rusage usage{};
  do {
    r = wait4(pid, &status, block ? 0 : WNOHANG, &usage);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
  // libfaketime removes its shared memory at a normal end; a process killed
  // by a signal leaves it, and a later process given the same pid could not
  // start under libfaketime.
  if (WIFSIGNALED(status)) {
    const std::string name = std::to_string(pid);
    sem_unlink(("/faketime_sem_" + name).c_str());
    shm_unlink(("/faketime_shm_" + name).c_str());
  }
  pid = -1;
  return true;
}

// True once the door has ended (its status kept).
bool DoorProcess::Reap(bool block) {
  if (!ReapChild(pid_, status_, block, &peakKb_)) return false;
  if (relaysByteByByte_) callerIn_ = -1;  // the relay reads no more
  return true;
}

size_t DoorProcess::CallerUnread() const {
  int waiting = 0;
  if (callerIn_ < 0 || ioctl(callerIn_, FIONREAD, &waiting) != 0) return 0;
  return static_cast<size_t>(waiting);
}

bool DoorProcess::DoorHasOpen(const std::string& path) const {
  if (pid_ <= 0) return false;
  std::error_code error;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
  // Without exceptions: the door may end while its descriptors are listed.
  for (std::filesystem::directory_iterator fd(fds, error), end; !error && fd != end;
       fd.increment(error)) {
    if (std::filesystem::read_symlink(fd->path(), error) == path) return true;
  }
  return false;
}

bool DoorProcess::DoorHasItsSignals() const {
  if (pid_ <= 0) return false;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  const auto bit = [](int sig) { return 1ULL << (sig - 1); };
  unsigned long long ignored = 0;
  unsigned long long caught = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigIgn:")) ignored = std::stoull(line.substr(7), nullptr, 16);
    if (line.starts_with("SigCgt:")) caught = std::stoull(line.substr(7), nullptr, 16);
  }
  const unsigned long long ignores = bit(SIGINT) | bit(SIGQUIT);
  const unsigned long long catches = bit(SIGHUP) | bit(SIGTERM);
  return (ignored & ignores) == ignores && (caught & catches) == catches;
}

std::string DoorProcess::Describe() {
  std::ostringstream out;
  out << "--- console ---\n"
      << consoleScreen_.Dump() << "\n--- caller ---\n"
      << callerScreen_.Dump() << "\n--- door " << (pid_ > 0 ? "running" : "ended") << " ---";
  if (!errorBytes_.empty()) out << "\n--- standard error ---\n" << errorBytes_;
  return out.str();
}

namespace {

// The 52 lines of a DOOR.SYS, from the demo node's; the harness sets the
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

std::string InstalledRoot() {
  const char* root = getenv("TARVO_INSTALLED_ROOT");
  return root != nullptr ? root : "";
}

std::string ProgramPath(std::string_view name, std::string_view built) {
  const std::string root = InstalledRoot();
  return root.empty() ? std::string(built) : root + "/usr/bin/" + std::string(name);
}

std::string ExamplesPath() {
  const std::string root = InstalledRoot();
  return root.empty() ? TARVO_SOURCE_DIR "/examples" : root + "/usr/share/doc/tarvo/examples";
}

BallotDir::BallotDir(const DoorSysCaller& caller) : path_(MakeTempDir()) {
  std::filesystem::copy(ExamplesPath() + "/ballot", path_,
                        std::filesystem::copy_options::recursive);
  // Votes already cast, so that a count on the menu shows the tally was read.
  Write("tarvo.vot", "3\r\n0\r\n7\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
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
