// The client's socket and terminal calls: its terminal is put in raw mode and
// restored on every way out, and it waits on the socket and its terminal
// together, so it never spins.
#include "host/posix_console_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "console/console_protocol.h"
#include "console/node_list.h"
#include "console/printable_text.h"
#include "host/posix_console.h"
#include "host/posix_console_socket.h"
#include "host/posix_io.h"

namespace tarvo {
namespace {

constexpr int kListAnswerMs = 2000;

void Say(const std::string& text) { std::fprintf(stderr, "tarvo-console: %s\n", text.c_str()); }

bool Send(int fd, FrameType type, std::string_view payload) {
  return WriteAllWaiting(fd, EncodeFrame(type, payload), true);
}

std::string ConnectProblem(const std::string& path, int err) {
  switch (err) {
    case ENOENT:
      return path + ": no console socket there (is the door running?)";
    case ECONNREFUSED:
      return path + ": no door is listening (the socket was left by a door that ended)";
    case EACCES:
    case EPERM:
      return path + ": permission denied (only the door's user or root may use its console)";
    default:
      return path + ": " + std::strerror(err);
  }
}

// The next frame from fd, waiting up to timeoutMs (-1: for ever); nothing
// when the door closes, breaks the stream or does not answer in time.
std::optional<Frame> NextFrame(int fd, FrameReader& reader, int timeoutMs) {
  for (;;) {
    if (std::optional<Frame> frame = reader.Next()) return frame;
    if (reader.broken()) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (WaitReady(&p, 1, timeoutMs) <= 0 && timeoutMs >= 0) return std::nullopt;
    std::array<char, 4096> buffer{};
    const IoResult r = ReadSome(fd, buffer.data(), buffer.size());
    if (r.wouldBlock()) continue;
    if (!r.ok() || r.count == 0) return std::nullopt;
    reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
  }
}

// The signals that end an attach, and the window's changes, come through a
// pipe that the loop watches.
int signalPipe[2] = {-1, -1};

void OnSignal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
  errno = saved;
}

void CatchSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGWINCH}) sigaction(sig, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// The terminal in raw mode, on the alternate screen, for the guard's life.
class RawTerminal {
 public:
  RawTerminal() {
    savedOk_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
    if (!savedOk_) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Not checked: the terminal was read a moment ago; one that refuses now
    // has hung up, and there is no screen left to say so on.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    // Not checked: a terminal that cannot take this ends the session on its
    // first screen, whose write is checked.
    (void)WriteAllWaiting(STDOUT_FILENO, "\x1b[?1049h", false);
  }
  ~RawTerminal() {
    // Colours, scrolling region, origin mode, cursor, the screen the
    // operator had before. Not checked, nor the settings: on the way out
    // there is no one left to tell.
    (void)WriteAllWaiting(STDOUT_FILENO, "\x1b[0m\x1b[r\x1b[?6l\x1b[?25h\x1b[2J\x1b[H\x1b[?1049l",
                          false);
    if (savedOk_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  termios saved_{};
  bool savedOk_ = false;
};

std::pair<int, int> WindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return {25, 80};
  return {size.ws_row, size.ws_col};
}

enum class AttachEnd { kDetached, kDoorEnded, kDoorGone, kTerminalGone, kSignalled };

// The attached terminal's loop: the door's drawings out, the keys in.
AttachEnd Follow(int fd, FrameReader& reader) {
  for (;;) {
    std::array<pollfd, 3> fds{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{fd, POLLIN, 0},
                              pollfd{signalPipe[0], POLLIN, 0}};
    if (WaitReady(fds.data(), fds.size(), -1) < 0) return AttachEnd::kTerminalGone;
    std::array<char, 4096> buffer{};
    if (fds[2].revents != 0) {
      char sig = 0;
      bool ending = false;
      while (read(signalPipe[0], &sig, 1) == 1) {
        if (sig == SIGWINCH) {
          const auto [rows, cols] = WindowSize();
          Send(fd, FrameType::kResize, EncodeSize(rows, cols));
        } else {
          ending = true;
        }
      }
      if (ending) return AttachEnd::kSignalled;
    }
    if (fds[0].revents != 0) {
      const IoResult r = ReadSome(STDIN_FILENO, buffer.data(), buffer.size());
      if (!r.ok() || r.count == 0) {
        if (!r.wouldBlock()) return AttachEnd::kTerminalGone;
      } else {
        const std::string_view keys(buffer.data(), static_cast<size_t>(r.count));
        const size_t detach = keys.find(kDetachKey);
        if (!keys.substr(0, detach).empty()) Send(fd, FrameType::kKeys, keys.substr(0, detach));
        if (detach != std::string_view::npos) return AttachEnd::kDetached;
      }
    }
    if (fds[1].revents != 0) {
      const IoResult r = ReadSome(fd, buffer.data(), buffer.size());
      if (r.wouldBlock()) continue;
      if (!r.ok() || r.count == 0) return AttachEnd::kDoorGone;
      reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
      while (std::optional<Frame> frame = reader.Next()) {
        if (frame->type == FrameType::kEnded) return AttachEnd::kDoorEnded;
        if (frame->type == FrameType::kScreen &&
            !WriteAllWaiting(STDOUT_FILENO, frame->payload, false)) {
          return AttachEnd::kTerminalGone;
        }
      }
      if (reader.broken()) return AttachEnd::kDoorGone;
    }
  }
}

// A status from the socket at path, or nothing (with the reason said) when
// no door answers there.
std::optional<NodeStatus> AskStatus(const std::string& path) {
  const int fd = ConnectTo(path);
  if (fd < 0) {
    // A socket nobody listens on is a node that is not running.
    if (errno != ECONNREFUSED) Say(ConnectProblem(path, errno));
    return std::nullopt;
  }
  Hello hello;
  hello.want = Want::kStatus;
  Send(fd, FrameType::kHello, EncodeHello(hello));
  FrameReader reader;
  const std::optional<Frame> frame = NextFrame(fd, reader, kListAnswerMs);
  close(fd);
  if (!frame) {
    Say(path + ": the door did not answer");
    return std::nullopt;
  }
  if (frame->type == FrameType::kRefused) {
    Say(path + ": " + PrintableText(frame->payload));
    return std::nullopt;
  }
  std::optional<NodeStatus> status =
      frame->type == FrameType::kStatus ? DecodeStatus(frame->payload) : std::nullopt;
  if (!status) Say(path + ": the door's answer could not be read");
  return status;
}

}  // namespace

int AttachConsole(const std::string& path) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Say("standard input and output must be the terminal to attach");
    return 1;
  }
  const auto [rows, cols] = WindowSize();
  if (rows < 25 || cols < 80) {
    Say("the terminal has " + std::to_string(rows) + " rows and " + std::to_string(cols) +
        " columns; the operator's screen needs 25 rows and 80 columns");
    return 1;
  }
  CatchSignals();
  const int fd = ConnectTo(path);
  if (fd < 0) {
    Say(ConnectProblem(path, errno));
    return 1;
  }
  Hello hello;
  hello.utf8 = LocaleIsUtf8();
  hello.rows = rows;
  hello.cols = cols;
  // A door that refuses may close before reading this: its answer still comes.
  Send(fd, FrameType::kHello, EncodeHello(hello));
  FrameReader reader;
  const std::optional<Frame> first = NextFrame(fd, reader, -1);
  if (!first || first->type != FrameType::kScreen) {
    close(fd);
    if (first && first->type == FrameType::kRefused) {
      Say(PrintableText(first->payload));
    } else if (first && first->type == FrameType::kEnded) {
      Say(path + ": the door has ended");
    } else {
      Say(path + ": the door closed the connection");
    }
    return 1;
  }
  AttachEnd end;
  {
    RawTerminal terminal;
    if (!WriteAllWaiting(STDOUT_FILENO, first->payload, false)) {
      end = AttachEnd::kTerminalGone;
    } else {
      end = Follow(fd, reader);
    }
  }
  close(fd);
  switch (end) {
    case AttachEnd::kDetached:
      Say("detached from " + path);
      return 0;
    case AttachEnd::kDoorEnded:
      Say("the door has ended (" + path + ")");
      return 0;
    case AttachEnd::kDoorGone:
      Say("the door closed the connection (" + path + ")");
      return 1;
    case AttachEnd::kTerminalGone:
    case AttachEnd::kSignalled:
      return 1;
  }
  return 1;
}

int ListNodes(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    Say(folder + ": " + std::strerror(errno));
    return 1;
  }
  std::vector<std::string> sockets;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 5 && name.ends_with(".sock")) sockets.push_back(name);
  }
  closedir(dir);
  std::sort(sockets.begin(), sockets.end());
  signal(SIGPIPE, SIG_IGN);
  std::vector<NodeStatus> nodes;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& name : sockets) {
    if (std::optional<NodeStatus> status = AskStatus(prefix + name)) nodes.push_back(*status);
  }
  if (nodes.empty()) {
    std::printf("No nodes running in %s\n", folder.c_str());
  } else {
    std::fputs(FormatNodeList(nodes).c_str(), stdout);
  }
  return 0;
}

}  // namespace tarvo
