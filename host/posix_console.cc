// The terminal calls behind the console: termios, the window size, and the
// checks that tell the console's terminal from the caller's, so that a console
// that cannot be held is given up with a message rather than half set up.
#include "host/posix_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "door/console_choice.h"
#include "host/posix_io.h"
#include "host/posix_shell.h"
#include "host/posix_signals.h"

namespace tarvo {
namespace {

// Undoes what the door does to the screen: scrolling region 1-23, colours, a
// hidden cursor. The cursor stays where the door left it.
constexpr std::string_view kScreenReset =
    "\x1b"
    "7\x1b[r\x1b"
    "8\x1b[0m\x1b[?25h";

termios RawSettings(termios t) {
  // Bytes as typed: no break, parity, CR/LF or flow-control handling.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // Bytes as written: the door sends CR LF itself.
  t.c_oflag &= ~OPOST;
  // No echo, no line editing, no signals from Ctrl-C, Ctrl-\ or Ctrl-Z.
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A read returns at once, with or without a byte.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

// The device a terminal descriptor really is. One opened through /dev/tty
// (or /dev/console) carries that alias's number, 5,0, not the terminal's:
// TIOCGDEV names the terminal behind it.
std::optional<dev_t> TerminalDevice(int fd) {
  if (fd < 0 || !isatty(fd)) return std::nullopt;
  unsigned int number = 0;
  if (ioctl(fd, TIOCGDEV, &number) == 0) {
    // The kernel's own encoding of a device number.
    return makedev((number & 0xfff00) >> 8, (number & 0xff) | ((number >> 12) & 0xfff00));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return st.st_rdev;
}

}  // namespace

bool LocaleIsUtf8() { return Utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")); }

bool Utf8Locale(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* locale = nullptr;
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (locale == nullptr) return false;
  std::string folded;
  for (const char* p = locale; *p != '\0'; ++p) {
    if (*p != '-')
      folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  }
  return folded.find("utf8") != std::string::npos;
}

bool SameTerminal(int a, int b) {
  const std::optional<dev_t> da = TerminalDevice(a);
  return da && da == TerminalDevice(b);
}

bool SameEndpoint(int a, int b) {
  if (SameTerminal(a, b)) return true;
  struct stat sa {};
  struct stat sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void PosixConsole::TellRefusal(const std::string& why, const RefusalLog& log, bool tellStderr) {
  const std::string line = why + "; running without a local console";
  if (tellStderr) std::fprintf(stderr, "tarvo: %s\n", line.c_str());
  if (log) log(line);
}

void PosixConsole::Refuse(const std::string& why, bool tellStderr) {
  present_ = false;
  TellRefusal(why, log_, tellStderr);
}

PosixConsole PosixConsole::FromEnvironment(const RefusalLog& log, const EnvLookup& env) {
  const ConsoleTarget target = ChooseConsole(env);
  const auto refused = [&log](const std::string& why) {
    TellRefusal(why, log, true);
    return PosixConsole();
  };
  switch (target.kind) {
    case ConsoleKind::kNone:
    case ConsoleKind::kSocket:  // a console of its own kind (console/posix_socket_console.h)
      return PosixConsole();
    case ConsoleKind::kInvalid:
      return refused(target.error);
    case ConsoleKind::kControllingTerminal:
    case ConsoleKind::kDevice:
      break;
  }
  const OpenedTerminal terminal = OpenConsoleTerminal(target);
  if (terminal.fd < 0) return refused(terminal.problem);
  return PosixConsole(terminal.fd, terminal.fd, true, LocaleIsUtf8(), target.setting, log);
}

OpenedTerminal OpenConsoleTerminal(const ConsoleTarget& target) {
  const bool controlling = target.kind == ConsoleKind::kControllingTerminal;
  const std::string path = controlling ? "/dev/tty" : target.device;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return {.fd = -1,
            .problem = target.setting + ": " +
                       (controlling && err == ENXIO ? "the door has no controlling terminal"
                                                    : std::strerror(err))};
  }
  if (!isatty(fd)) {
    close(fd);
    return {.fd = -1, .problem = target.setting + ": not a terminal"};
  }
  return {.fd = fd, .problem = {}};
}

std::string ConsoleTerminalProblem(const ConsoleTarget& target) {
  const OpenedTerminal terminal = OpenConsoleTerminal(target);
  if (terminal.fd >= 0) close(terminal.fd);
  return terminal.problem;
}

PosixConsole::PosixConsole() : AnsiConsole(false) {}

PosixConsole::PosixConsole(int inFd, int outFd, bool ownsFds, bool utf8, std::string setting,
                           RefusalLog log)
    : AnsiConsole(utf8),
      present_(true),
      setting_(std::move(setting)),
      log_(std::move(log)),
      inFd_(inFd),
      outFd_(outFd),
      ownsFds_(ownsFds),
      model_(std::make_unique<ScreenModel>()),
      decoder_(utf8) {
  raw_ = tcgetattr(inFd_, &saved_) == 0;
  savedFlags_ = fcntl(outFd_, F_GETFL);
  EnterRawMode();
}

// A terminal left behind is shown the last screen ("Carrier lost ...") and
// every terminal gets its modes back, as long as it keeps taking output, up
// to kLastDrawMs in all.
PosixConsole::~PosixConsole() {
  leaving_ = true;
  if (present_) {
    const int64_t end = MonotonicMs() + kLastDrawMs;
    Flush(kStallMs, kLastDrawMs);
    // A terminal that has just taken nothing for a moment is not waited for again.
    const int64_t left = behind_ ? 0 : std::max<int64_t>(end - MonotonicMs(), 0);
    behind_ = false;
    pending_ += kScreenReset;
    Flush(std::min(kStallMs, left), left);
  }
  LeaveRawMode();
  if (ownsFds_) {
    close(inFd_);
    if (outFd_ != inFd_) close(outFd_);
  }
}

// Output is non-blocking while the door holds the terminal, and blocking
// again for the shell and after the door.
void PosixConsole::EnterRawMode() {
  // Not checked: any open descriptor takes O_NONBLOCK.
  if (savedFlags_ >= 0) fcntl(outFd_, F_SETFL, savedFlags_ | O_NONBLOCK);
  if (!raw_) return;
  const termios raw = RawSettings(saved_);
  // Not checked: tcgetattr has just read this terminal, so only a hang-up can
  // refuse the settings, and a console that has hung up reads as gone anyway.
  tcsetattr(inFd_, TCSANOW, &raw);
}

void PosixConsole::LeaveRawMode() {
  // Not checked: on the way out there is no one left to tell, and a terminal
  // that refuses its own settings back has gone.
  if (raw_) tcsetattr(inFd_, TCSANOW, &saved_);
  if (savedFlags_ >= 0) fcntl(outFd_, F_SETFL, savedFlags_);
}

// The line puts its own mode on the terminal and restores what it found when
// it closes, which is the console's raw mode; the console, destroyed after
// the line, then puts back what was there before the door. So the settings
// are left alone here, whichever of the two took them first.
void PosixConsole::RefuseIfSameTerminal(int lineIn, int lineOut) {
  if (!present_) return;
  for (const int mine : {inFd_, outFd_}) {
    for (const int line : {lineIn, lineOut}) {
      if (!SameTerminal(mine, line)) continue;
      const bool stderrIsCallers =
          SameEndpoint(STDERR_FILENO, lineIn) || SameEndpoint(STDERR_FILENO, lineOut);
      Refuse(setting_ + ": the same terminal as the caller's line", !stderrIsCallers);
      return;
    }
  }
}

// Output waits a moment for a slow terminal and then leaves it behind; a
// terminal that has gone away gets nothing more.
void PosixConsole::Emit(std::string_view bytes) {
  if (!present_) return;
  model_->Feed(bytes);
  if (behind_) {
    Flush(0, 0);
    return;
  }
  pending_.append(bytes);
  Flush(kStallMs, kStallMs);
}

void PosixConsole::Flush(int64_t stallMs, int64_t mostMs) {
  const int64_t start = MonotonicMs();
  int64_t lastTaken = start;
  while (present_) {
    if (pending_.empty() && !behind_) return;
    // A terminal behind is drawn the screen only once it has room for it.
    const bool drawable = !behind_ || ReadyNow(outFd_, POLLOUT) != 0;
    if (pending_.empty() && drawable) {
      // The screen as it stands, and the stream goes on from there. CAN ends
      // whatever sequence the stale output stopped in.
      behind_ = false;
      pending_ =
          "\x18" + model_->DrawAll(ShowsPcGlyphs()) + model_->Resume(scrollTop_, scrollBottom_);
    }
    if (!pending_.empty()) {
      const IoResult r = WriteSome(outFd_, pending_.data(), pending_.size(), false);
      if (r.ok() && r.count > 0) {
        pending_.erase(0, static_cast<size_t>(r.count));
        lastTaken = MonotonicMs();
        continue;
      }
      if (!r.ok() && !r.wouldBlock()) {
        HangUp();
        return;
      }
    }
    const int64_t now = MonotonicMs();
    const int64_t left = std::min(lastTaken + stallMs, start + mostMs) - now;
    // On the way out the call has ended already: a hang-up signal no longer
    // cuts the last drawing short.
    const bool watchSignals = !leaving_ && SignalWakeFd() >= 0;
    if (left <= 0 || (watchSignals && HangupSignalled())) {
      // The rest is stale: the catch-up draws the screen whole.
      behind_ = true;
      pending_.clear();
      return;
    }
    pollfd fds[2] = {{outFd_, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
    // However it ends, the next write tells.
    (void)WaitReady(fds, watchSignals ? 2 : 1, static_cast<int>(left));
  }
}

void PosixConsole::HangUp() {
  present_ = false;
  hungUp_ = true;
  pending_.clear();
}

void PosixConsole::Tend() {
  if (present_ && behind_) Flush(0, 0);
}

void PosixConsole::SetScrollRegion(int top, int bottom) {
  scrollTop_ = top;
  scrollBottom_ = bottom;
  AnsiConsole::SetScrollRegion(top, bottom);
}

std::optional<int64_t> PosixConsole::MsUntilHeldKey() const {
  return decoder_.MsUntilExpiry(MonotonicMs());
}

// Reads one byte at a time, and only until a key is whole, so the bytes of
// the next key stay in the terminal and the input wait sees them.
std::string PosixConsole::PollKey() {
  Tend();
  for (;;) {
    std::string key = decoder_.NextWhole();
    if (!key.empty()) return key;
    char byte;
    if (!ReadByte(byte)) return decoder_.Next(MonotonicMs());
    decoder_.Feed(std::string_view(&byte, 1), MonotonicMs());
  }
}

// False when no byte is waiting. A terminal that has hung up stops giving
// keys (and leaves the input wait).
bool PosixConsole::ReadByte(char& byte) {
  if (!present_) return false;
  const short ready = ReadyNow(inFd_, POLLIN);
  if (ready == 0) return false;
  if ((ready & POLLIN) != 0) {
    const IoResult r = ReadSome(inFd_, &byte, 1);
    if (r.ok() && r.count == 1) return true;
    if (r.wouldBlock()) return false;
  }
  HangUp();
  return false;
}

bool PosixConsole::RunShell() {
  if (!present_) return false;
  ForgetCursor();
  const bool foreground = tcgetpgrp(inFd_) == getpgrp();
  LeaveRawMode();
  const pid_t pid = StartShell(OperatorShellPath(), inFd_, outFd_, foreground);
  if (pid > 0) WaitForShell(pid);
  if (foreground) TakeForeground(inFd_);
  EnterRawMode();
  return pid > 0;
}

}  // namespace tarvo
