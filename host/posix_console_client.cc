// The client's socket and terminal calls: its terminal is put in raw mode and
// restored on every way out, and it waits on the socket and its terminal
// together, so it never spins. Whatever listens at the path is checked before
// it is sent a byte, and what it sends goes into a screen model of the
// client's own: the terminal gets only what the model draws.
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
#include "console/screen_model.h"
#include "host/posix_console.h"
#include "host/posix_console_socket.h"
#include "host/posix_io.h"

namespace tarvo {
namespace {

// How long --list gives each node, from connecting to its whole answer.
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

// "uid 998 (bbs)", or "uid 998" for a user without a name.
std::string Uid(uid_t uid) {
  const std::string number = std::to_string(uid);
  const std::string name = UserName(uid);
  return "uid " + number + (name == "user " + number ? "" : " (" + name + ")");
}

// Why the socket's path cannot be a door's, or nothing when it holds a socket.
std::optional<std::string> PathProblem(const std::string& path, const PathLook& look) {
  switch (look.what) {
    case AtPath::kSocket:
      return std::nullopt;
    case AtPath::kNothing:
      return ConnectProblem(path, ENOENT);
    case AtPath::kUnreadable:
      return ConnectProblem(path, look.error);
    default:
      return path + ": " + NotASocket(look.what);
  }
}

// Whether the process at the other end of fd may be trusted with this
// terminal: it runs as root or as the socket's owner, and the socket belongs
// to root or to this user. Otherwise why not, naming whom.
std::optional<std::string> PeerProblem(const std::string& path, int fd, const PathLook& look) {
  Peer peer;
  if (!PeerOf(fd, peer)) return path + ": who listens there cannot be told; not trusted";
  const std::string who = "the process listening there (process " + std::to_string(peer.pid) +
                          ") runs as " + Uid(peer.uid) + " and the socket belongs to " +
                          Uid(look.owner);
  if (peer.uid != 0 && peer.uid != look.owner) {
    return path + ": not trusted: " + who + "; only a listener running as root or as the " +
           "socket's owner is";
  }
  if (look.owner != 0 && look.owner != geteuid()) {
    // Root too: the door's user may not be trusted with root's terminal.
    return path + ": not trusted: " + who + "; only a socket of root's or of your own is (run " +
           "tarvo-console as " + UserName(look.owner) + " to use this one)";
  }
  // The check was of the file looked at; a socket put in its place meanwhile
  // is not the one checked.
  const PathLook now = LookAt(path);
  if (now.what != AtPath::kSocket || now.inode != look.inode || now.device != look.device) {
    return path + ": the socket was replaced while connecting; not trusted";
  }
  return std::nullopt;
}

// A connection to the socket at path that passed the checks, or -1 with the
// reason said. A socket nobody listens on is said only when quietIfNone is
// false: for a list it is a node that is not running. denied, when given, is
// set when this user may not open the socket at all.
int Connect(const std::string& path, int timeoutMs, bool quietIfNone, bool* denied = nullptr) {
  const PathLook look = LookAt(path);
  if (std::optional<std::string> problem = PathProblem(path, look)) {
    Say(*problem);
    return -1;
  }
  const int fd = ConnectTo(path, timeoutMs);
  if (fd < 0) {
    if (denied != nullptr) *denied = errno == EACCES || errno == EPERM;
    if (errno == EAGAIN) {
      Say(path + ": the door did not answer");
    } else if (errno != ECONNREFUSED || !quietIfNone) {
      Say(ConnectProblem(path, errno));
    }
    return -1;
  }
  if (std::optional<std::string> problem = PeerProblem(path, fd, look)) {
    close(fd);
    Say(*problem);
    return -1;
  }
  return fd;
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

enum class Waited { kFrame, kClosed, kTimedOut, kSignalled };

// The next frame from fd, waiting until deadlineMs on the monotonic clock
// (-1: for ever) or a signal that ends an attach; into frame.
Waited NextFrame(int fd, FrameReader& reader, int64_t deadlineMs, Frame& frame) {
  for (;;) {
    if (std::optional<Frame> next = reader.Next()) {
      frame = std::move(*next);
      return Waited::kFrame;
    }
    if (reader.broken()) return Waited::kClosed;
    const int64_t left = deadlineMs < 0 ? -1 : deadlineMs - MonotonicMs();
    if (deadlineMs >= 0 && left <= 0) return Waited::kTimedOut;
    std::array<pollfd, 2> fds{pollfd{fd, POLLIN, 0}, pollfd{signalPipe[0], POLLIN, 0}};
    if (WaitReady(fds.data(), fds.size(), static_cast<int>(left)) < 0) return Waited::kClosed;
    if (fds[1].revents != 0) {
      // A change of the window's size before the attach is sent with the
      // first drawing; any other signal ends the wait.
      bool ending = false;
      for (char sig = 0; read(signalPipe[0], &sig, 1) == 1;) ending = ending || sig != SIGWINCH;
      if (ending) return Waited::kSignalled;
    }
    if (fds[0].revents == 0) continue;
    std::array<char, 4096> buffer{};
    const IoResult r = ReadSome(fd, buffer.data(), buffer.size());
    if (r.wouldBlock()) continue;
    if (!r.ok() || r.count == 0) return Waited::kClosed;
    reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
  }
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

// The smallest terminal that shows the door's text window and a bar row
// under it: the usual 80x24.
constexpr int kLeastRows = ScreenModel::kRows - 1;

// The model is never smaller than the door's screen, so a terminal shrunk
// for a moment does not lose the door's rows; a larger one shows the
// shell's screen at its own size.
void FitModel(ScreenModel& model, std::pair<int, int> window) {
  model.Resize(std::max(window.first, ScreenModel::kRows),
               std::max(window.second, ScreenModel::kCols));
  model.ShowRows(window.first);
}

enum class AttachEnd { kDetached, kDoorEnded, kDoorGone, kTerminalGone, kSignalled };

// The screens of the whole frames read so far, into the model; how the
// attach ends when a frame ends it.
std::optional<AttachEnd> TakeFrames(FrameReader& reader, ScreenModel& model) {
  while (std::optional<Frame> frame = reader.Next()) {
    if (frame->type == FrameType::kEnded) return AttachEnd::kDoorEnded;
    if (frame->type == FrameType::kScreen) model.Feed(frame->payload);
  }
  if (reader.broken()) return AttachEnd::kDoorGone;
  return std::nullopt;
}

// The attached terminal's loop: the keys in, the door's drawings into the
// model, and the model's drawing of them out.
AttachEnd Follow(int fd, FrameReader& reader, ScreenModel& model, bool utf8) {
  for (;;) {
    std::array<pollfd, 3> fds{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{fd, POLLIN, 0},
                              pollfd{signalPipe[0], POLLIN, 0}};
    if (WaitReady(fds.data(), fds.size(), -1) < 0) return AttachEnd::kTerminalGone;
    std::array<char, 4096> buffer{};
    bool resized = false;
    if (fds[2].revents != 0) {
      char sig = 0;
      bool ending = false;
      while (read(signalPipe[0], &sig, 1) == 1) {
        if (sig == SIGWINCH) {
          resized = true;
        } else {
          ending = true;
        }
      }
      if (ending) return AttachEnd::kSignalled;
    }
    if (resized) {
      const auto [rows, cols] = WindowSize();
      FitModel(model, {rows, cols});
      Send(fd, FrameType::kResize, EncodeSize(rows, cols));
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
      if (r.ok() && r.count > 0) {
        reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
      } else if (!r.wouldBlock()) {
        return AttachEnd::kDoorGone;
      }
      if (std::optional<AttachEnd> end = TakeFrames(reader, model)) return *end;
    }
    const std::string drawing = resized ? model.DrawAll(utf8) : model.DrawChanges(utf8);
    if (!drawing.empty() && !WriteAllWaiting(STDOUT_FILENO, drawing, false)) {
      return AttachEnd::kTerminalGone;
    }
  }
}

// A status from the socket at path, or nothing (with the reason said) when
// no door answers there in time.
std::optional<NodeStatus> AskStatus(const std::string& path, bool& denied) {
  const int64_t deadline = MonotonicMs() + kListAnswerMs;
  const int fd = Connect(path, kListAnswerMs, true, &denied);
  if (fd < 0) return std::nullopt;
  Hello hello;
  hello.want = Want::kStatus;
  Send(fd, FrameType::kHello, EncodeHello(hello));
  FrameReader reader;
  Frame frame{};
  const Waited waited = NextFrame(fd, reader, deadline, frame);
  close(fd);
  if (waited != Waited::kFrame) {
    Say(path + (waited == Waited::kTimedOut ? ": the door did not answer"
                                            : ": the door closed the connection"));
    return std::nullopt;
  }
  if (frame.type == FrameType::kRefused) {
    Say(path + ": " + PrintableText(frame.payload));
    return std::nullopt;
  }
  std::optional<NodeStatus> status =
      frame.type == FrameType::kStatus ? DecodeStatus(frame.payload) : std::nullopt;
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
  if (rows < kLeastRows || cols < ScreenModel::kCols) {
    Say("the terminal has " + std::to_string(rows) + " rows and " + std::to_string(cols) +
        " columns; the operator's console needs " + std::to_string(kLeastRows) + " rows and " +
        std::to_string(ScreenModel::kCols) + " columns");
    return 1;
  }
  CatchSignals();
  const int fd = Connect(path, -1, false);
  if (fd < 0) return 1;
  Hello hello;
  hello.utf8 = LocaleIsUtf8();
  hello.rows = rows;
  hello.cols = cols;
  // A door that refuses may close before reading this: its answer still comes.
  Send(fd, FrameType::kHello, EncodeHello(hello));
  FrameReader reader;
  Frame first{};
  const Waited waited = NextFrame(fd, reader, -1, first);
  if (waited != Waited::kFrame || first.type != FrameType::kScreen) {
    close(fd);
    if (waited == Waited::kSignalled) return 1;
    if (waited == Waited::kFrame && first.type == FrameType::kRefused) {
      Say(PrintableText(first.payload));
    } else if (waited == Waited::kFrame && first.type == FrameType::kEnded) {
      Say(path + ": the door has ended");
    } else {
      Say(path + ": the door closed the connection");
    }
    return 1;
  }
  ScreenModel model;
  FitModel(model, {rows, cols});
  model.Feed(first.payload);
  std::optional<AttachEnd> end = TakeFrames(reader, model);
  {
    RawTerminal terminal;
    if (!end && !WriteAllWaiting(STDOUT_FILENO, model.DrawAll(hello.utf8), false)) {
      end = AttachEnd::kTerminalGone;
    }
    if (!end) end = Follow(fd, reader, model, hello.utf8);
  }
  close(fd);
  switch (*end) {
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
  size_t denied = 0;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& name : sockets) {
    bool refused = false;
    if (std::optional<NodeStatus> status = AskStatus(prefix + name, refused)) {
      nodes.push_back(*status);
    }
    if (refused) ++denied;
  }
  // Nodes may well be running there: this user cannot tell.
  if (denied > 0 && denied == sockets.size()) {
    Say("none of the " + std::to_string(denied) + " console sockets in " + folder +
        " may be opened by you (" + Uid(geteuid()) + "); run tarvo-console as the doors' user " +
        "or as root");
    return 1;
  }
  if (nodes.empty()) {
    std::printf("No nodes running in %s\n", folder.c_str());
  } else {
    std::fputs(FormatNodeList(nodes).c_str(), stdout);
  }
  return 0;
}

}  // namespace tarvo
