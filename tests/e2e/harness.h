// The end-to-end harness: runs the built door as a BBS would, with the
// operator's console on one pseudo-terminal (the door's own terminal, named
// by DOOR_CONSOLE=tty) and the caller's line on another (DOOR_COM1 names its
// slave), or host style with the line on the door's
// standard input and output (a pseudo-terminal or plain pipes) and no
// console, or handed a connected socket as today's hosts do. The test plays
// both sides: it types bytes as a terminal sends them and reads both screens
// as rendered by libvterm, or the raw bytes. Time-dependent runs go under
// libfaketime.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/ansi_console.h"
#include "support/pty_pair.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {

using std::chrono::milliseconds;
inline constexpr milliseconds kPatience{10000};

// Whether the programs under test carry AddressSanitizer, whose shadow memory
// makes a process's size say nothing of the door's own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

// A pipe whose ends close with it.
struct Pipe {
  Pipe() = default;
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Open();
  static void Close(int& fd);
  int read = -1;
  int write = -1;
};

// Two connected stream sockets: the host's end, handed to the door, and the
// caller's end, which the test plays. Both close on exec and with the pair.
enum class SocketKind {
  kPair,      // socketpair, as a host that relays the caller to descriptor 3
  kLoopback,  // TCP over 127.0.0.1
};

struct SocketLine {
  explicit SocketLine(SocketKind kind);
  ~SocketLine();
  SocketLine(const SocketLine&) = delete;
  SocketLine& operator=(const SocketLine&) = delete;
  int host = -1;
  int caller = -1;
};

// A TCP socket listening on 127.0.0.1 at a port of the system's choice, as
// a host that has the door connect back to it.
struct LoopbackListener {
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  int fd = -1;
  int port = 0;
};

// A caller on a real telnet client (the system's telnet) over TCP on
// 127.0.0.1, on a pseudo-terminal of 80x25 of its own. The test plays the
// host: it accepts the connection and asks what a telnet BBS asks before it
// starts a door (it will echo and suppress go-ahead; window size and terminal
// type), and reads none of the answers: they are left in the stream for the
// door's line.
class TelnetCaller {
 public:
  TelnetCaller();
  // The client is killed and reaped.
  ~TelnetCaller();
  TelnetCaller(const TelnetCaller&) = delete;
  TelnetCaller& operator=(const TelnetCaller&) = delete;

  // The accepted connection, to hand to the door.
  int hostSocket() const { return host_; }
  // The client's terminal: the caller's end for DoorRun::callerFd.
  int terminal() const { return pty_.master; }
  // The caller's window changes size; the client reports it (NAWS).
  void Resize(int rows, int cols);
  // The client ends, and its connection with it.
  void Quit();

 private:
  PtyPair pty_;
  int host_ = -1;
  pid_t pid_ = -1;
};

// True once the child pid has ended (its status kept, pid -1 from then on,
// its peak resident size in KB into peakKb when given).
bool ReapChild(pid_t& pid, int& status, bool block, long* peakKb = nullptr);

// libfaketime's preload library, or empty when it is not installed.
std::string FakeTimeLibrary();

// With TARVO_INSTALLED_ROOT set to a folder where a package was unpacked,
// the tests run the programs and the examples installed there
// (ROOT/usr/bin, ROOT/usr/share/doc/tarvo/examples) in place of the build's
// and the source tree's. The root, or "" for the build.
std::string InstalledRoot();
// The program called name: ROOT/usr/bin/name, or built, the build's.
std::string ProgramPath(std::string_view name, std::string_view built);
// The folder with the example ballot and configuration.
std::string ExamplesPath();
// Writes what fd takes at once, without waiting for room; the bytes taken.
size_t WriteWithoutWaiting(int fd, std::string_view bytes);

struct DoorRun {
  std::string workDir;            // the door's working directory
  std::vector<std::string> args;  // after the program name
  // Added to (or replacing in) the environment. DOOR_*, locale and
  // libfaketime variables of the test's own environment are not passed on;
  // LANG is C.UTF-8 unless given here.
  std::vector<std::pair<std::string, std::string>> env;
  // Host style: standard input, output and error are the caller's line
  // (DOOR_COM1=stdio) and there is no console pseudo-terminal.
  bool lineOnStdio = false;
  // With lineOnStdio: plain pipes in place of the pseudo-terminal (the
  // caller's bytes on standard input, the door's read from standard output,
  // standard error kept apart in errorBytes()).
  bool linePipes = false;
  // A host that hands over the caller's socket: each {harness descriptor,
  // number in the door} is open in the door under that number (3 and up), and
  // the harness names no line in DOOR_COM1 (env or a DOOR32.SYS does).
  std::vector<std::pair<int, int>> handedFds;
  // The caller's end when it is not the line's pseudo-terminal: a socket's
  // far end, or a telnet client's terminal. The harness reads the door's
  // bytes and types the caller's there; the test keeps it open for the run.
  int callerFd = -1;
  // A host that gives the door a TCP port to connect back to: this listener's.
  // The connection the harness accepts from the door is the caller's end.
  int connectBackListener = -1;
  // Left out of the door's environment (the harness's own DOOR_COM1 too).
  std::vector<std::string> unset;
  // The variable that names the line's pseudo-terminal (or stdio): DOOR_LINE
  // names it whatever port the drop file says.
  std::string lineVariable = "DOOR_COM1";
  // DOOR_CONSOLE names the line's pseudo-terminal by its path.
  bool consoleOnLinePath = false;
  // With lineOnStdio: a sysop watches the node on the console
  // pseudo-terminal, which DOOR_CONSOLE names by its path.
  bool consoleBesideStdio = false;
  // The host relays the line as WWIV's does: each pass it waits for the
  // door's output, stops as soon as the door has exited (what the door wrote
  // and it has not read yet is lost), and reads one byte.
  bool relaysByteByByte = false;
  // libfaketime's FAKETIME when not empty, e.g. "@2026-01-05 10:00:00 x60":
  // the time of day and the door's sleeps; its monotonic clock stays real.
  std::string fakeTime;
  // The caller's terminal answers the cursor-position request ESC [ 6 n, as
  // an ANSI terminal does.
  bool callerAnswersAnsi = true;
  // The caller's terminal speaks UTF-8: the door's bytes reach libvterm as
  // they are. Otherwise it is a PC's: each byte shows as its PC glyph (as a
  // host that translates the door's bytes for a UTF-8 terminal shows them).
  bool callerUtf8 = false;
  std::string exe = ProgramPath("tarvo", TARVO_EXE);
};

class DoorProcess {
 public:
  explicit DoorProcess(const DoorRun& run);
  // A door still running is killed and reaped.
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  void CallerTypes(std::string_view bytes);
  void OperatorTypes(std::string_view bytes);
  // As much of bytes as the line or the console takes now, for a caller or
  // an operator who types faster than the door reads; the bytes taken.
  size_t CallerTypesSome(std::string_view bytes);
  size_t OperatorTypesSome(std::string_view bytes);
  // The caller's end of the line closes (the modem hangs up): the line's
  // pseudo-terminal master, the door's standard input pipe, or the caller's
  // socket (shut down both ways). A telnet caller hangs up with Quit.
  void HangUp();
  void Signal(int sig);
  // A host's hang-up: each signal in turn, then up to spacing for the door to
  // end. The signal after which the door was gone, or 0 when it outlived all
  // (and was killed).
  int SignalUntilGone(const std::vector<int>& signals, milliseconds spacing);
  // The caller's end is read no more (a host that has stopped reading a
  // caller who is gone): the door's output backs up.
  void StopReadingCaller() { callerRead_ = false; }
  // The console's terminal closes (its master side goes).
  void HangUpConsole() { consolePty_.CloseMaster(); }
  // Bytes the door has sent to the caller that are not read yet.
  size_t CallerUnread() const;
  // The operator's terminal is read no more (a screen nobody looks at), or
  // read again; what it held meanwhile is read then.
  void StopReadingConsole() { consoleRead_ = false; }
  void ReadConsoleAgain() { consoleRead_ = true; }
  // The console's terminal stops taking output (as XOFF stops it), or goes on.
  void HoldConsoleOutput(bool held);

  // Reads both sides until done() holds; false, with a failure that shows
  // both screens, when the time runs out.
  bool WaitFor(const std::function<bool()>& done, std::string_view what,
               milliseconds timeout = kPatience);
  bool WaitForConsole(std::string_view text, milliseconds timeout = kPatience);
  bool WaitForCaller(std::string_view text, milliseconds timeout = kPatience);

  // The exit code (128 + the signal for a door killed by one) once the door
  // has ended, everything it wrote read; on timeout the door is killed, the
  // test fails and the answer is -1.
  int Exit(milliseconds timeout = kPatience);
  bool running() const { return pid_ > 0; }
  // The most memory the door held at once (its peak resident size), in KB,
  // once it has ended.
  long peakKb() const { return peakKb_; }

  VtermScreen& console() { return consoleScreen_; }
  // The caller's screen: PC text as a PC terminal would show it, or the
  // door's bytes as a UTF-8 terminal shows them (DoorRun::callerUtf8).
  VtermScreen& caller() { return callerScreen_; }
  const std::string& consoleBytes() const { return consoleBytes_; }
  const std::string& callerBytes() const { return callerBytes_; }
  // What the door wrote on standard error, on a run on pipes.
  const std::string& errorBytes() const { return errorBytes_; }
  // The terminal settings now, on the harness's own slave descriptors.
  termios ConsoleSettings() const { return consolePty_.Settings(); }
  termios LineSettings() const { return linePty_.Settings(); }
  // The settings both terminals had when the door started.
  const termios& consoleAtStart() const { return consoleAtStart_; }
  const termios& lineAtStart() const { return lineAtStart_; }
  // The line's pseudo-terminal slave, as DOOR_COM1 names it.
  const std::string& linePath() const { return linePty_.slavePath; }
  // The running door has the file at path open (seen in /proc).
  bool DoorHasOpen(const std::string& path) const;
  // The running door has set its signals up (seen in /proc): it ignores
  // Ctrl-C and Ctrl-\, which until then a terminal still in its cooked mode
  // would stop the program with, and catches SIGHUP and SIGTERM, which until
  // then would end it as they end any program.
  bool DoorHasItsSignals() const;
  // Both screens and the exit status so far, for failure messages.
  std::string Describe();

 private:
  void Start(const DoorRun& run);
  // Reads what the door has sent, waiting up to wait for it; false when
  // nothing came (no bytes, no end).
  bool Pump(milliseconds wait);
  // Once the door has ended, what it wrote is all in the masters and pipes:
  // reads it to the end, however long the test was kept from running.
  void Drain();
  void RelayBytes();
  void TakeConsole(std::string_view bytes);
  void TakeCaller(std::string_view bytes);
  void FeedCaller(std::string_view bytes);
  void OpenPipes();
  bool Reap(bool block);

  PtyPair consolePty_;
  PtyPair linePty_;
  bool lineOnStdio_;
  bool consoleBeside_;
  bool relaysByteByByte_;
  bool linePipes_;
  bool answersAnsi_;
  bool callerUtf8_;
  // The door's standard input, output and error on a run on pipes.
  Pipe toDoor_;
  Pipe fromDoor_;
  Pipe doorErrors_;
  int connectedBack_ = -1;  // the connection accepted from the door, closed with it
  int callerIn_ = -1;       // where the door's bytes to the caller are read, -1 once ended
  int callerOut_ = -1;      // where the caller's bytes go, -1 once hung up
  bool callerRead_ = true;
  bool consoleRead_ = true;
  termios consoleAtStart_{};
  termios lineAtStart_{};
  pid_t pid_ = -1;
  int status_ = 0;
  long peakKb_ = 0;
  VtermScreen consoleScreen_;
  VtermScreen callerScreen_;
  Cp437Terminal callerTerminal_{callerScreen_};
  std::string consoleBytes_;
  std::string callerBytes_;
  std::string errorBytes_;
  size_t scanFrom_ = 0;  // in callerBytes_: where the next cursor request is looked for
};

// The caller as DOOR.SYS gives them.
struct DoorSysCaller {
  std::string port = "COM1:";  // "COM0:" for a local caller
  std::string speed = "38400";
  std::string name = "Demo Caller";
  int securityLevel = 100;
  int minutesLeft = 60;
  std::string logonTime = "10:00";
  std::string graphics = "GR";  // line 20: "GR" for a caller with colour
};

// A ballot directory in a fresh temporary folder: the example ballot with 23
// votes in its tally (3, 0, 7, 12, 1, then none), a configuration file
// "tarvo.cfg" naming the DOOR.SYS there, and a DOOR.SYS.
class BallotDir {
 public:
  explicit BallotDir(const DoorSysCaller& caller = {});
  ~BallotDir();
  BallotDir(const BallotDir&) = delete;
  BallotDir& operator=(const BallotDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const;
  std::string Read(std::string_view name) const;
  void Write(std::string_view name, std::string_view content) const;
  void WriteDoorSys(const DoorSysCaller& caller) const;
  // The configuration's four lines, with CR LF line ends.
  void WriteConfig(std::string_view dropFile, std::string_view bbsName = "The Test BBS",
                   std::string_view first = "Test", std::string_view last = "Sysop") const;
  std::string configPath() const { return File("tarvo.cfg"); }
  // A door run in this directory with the configuration as its argument.
  DoorRun Run() const;

 private:
  std::string path_;
};

}  // namespace tarvo::testing
