// The socket console's calls: accepting and checking an operator, the
// non-blocking sends of the model's rows, and the shell's pseudo-terminal
// relayed to the attached terminal.
#include "host/posix_socket_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/eintr.h"
#include "console/node_socket_path.h"
#include "host/posix_io.h"
#include "host/posix_shell.h"

namespace tarvo {
namespace {

// Connections that have not said what they want; a newer one pushes out the
// oldest, so idle connections cannot pile up.
constexpr size_t kMostWaiting = 8;
// The shell's output held for an operator's terminal that is behind; beyond
// it the shell waits, as on a slow terminal.
constexpr size_t kShellBacklog = 256 * 1024;
// How long a shell hung up by a departed operator has to end.
constexpr int kShellHangupMs = 2000;
// The most read from one client at a time: a peer that sends faster than the
// door takes it is left waiting in its socket, never held in the door.
constexpr size_t kReadAtOnce = 64 * 1024;
// The operator's keys held for a shell that is not reading them; past it
// they are dropped, as a terminal's full type-ahead drops them.
constexpr size_t kShellTypeAhead = 64 * 1024;

bool MayUse(const Peer& peer) { return peer.uid == 0 || peer.uid == geteuid(); }

void SendBestEffort(int fd, std::string_view bytes) {
  [[maybe_unused]] const IoResult r = WriteSome(fd, bytes.data(), bytes.size(), true);
}

// Reads what the peer has sent, so that closing does not reset the
// connection before the peer has read our last frame.
void Drain(int fd) {
  std::array<char, 4096> buffer{};
  for (int i = 0; i < 16; ++i) {
    const IoResult r = ReadSome(fd, buffer.data(), buffer.size());
    if (!r.ok() || r.count == 0) return;
  }
}

// The drop file's name is PC text; the list shows it as UTF-8 (its control
// characters are the client's to show safely).
std::string PcTextAsUtf8(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 0x80) {
      out.append(Cp437ToUtf8(c));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// A pseudo-terminal for the shell: {master, slave}, both close-on-exec, the
// master non-blocking, the slave in the system's default mode.
std::pair<int, int> OpenShellTerminal(int rows, int cols) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return {-1, -1};
  std::array<char, 128> name{};
  int slave = -1;
  if (grantpt(master) == 0 && unlockpt(master) == 0 &&
      ptsname_r(master, name.data(), name.size()) == 0) {
    slave = open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  if (slave < 0) {
    close(master);
    return {-1, -1};
  }
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  // Not checked: both cannot fail on the pseudo-terminal just opened.
  ioctl(master, TIOCSWINSZ, &size);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return {master, slave};
}

// Whether the shell has ended, leaving it to be reaped.
bool Exited(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid != 0;
}

// Whether the process behind pidfd has ended, waiting up to timeoutMs.
bool Ended(int pidfd, int timeoutMs) {
  pollfd p{pidfd, POLLIN, 0};
  return WaitReady(&p, 1, timeoutMs) > 0;
}

}  // namespace

SocketConsole::SocketConsole(std::string path, std::string setting, PosixConsole::RefusalLog log)
    : AnsiConsole(true),
      path_(std::move(path)),
      setting_(std::move(setting)),
      log_(std::move(log)) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) present_ = false;
}

SocketConsole::~SocketConsole() {
  if (operator_.fd >= 0) {
    Flush();
    if (operator_.fd >= 0) {
      SendBestEffort(operator_.fd, EncodeFrame(FrameType::kEnded, {}));
      Drain(operator_.fd);
      close(operator_.fd);
    }
  }
  for (Client& client : waiting_) close(client.fd);
  if (listener_ >= 0) {
    close(listener_);
    RemoveSocketFile(socketPath_, inode_);
  }
  if (epoll_ >= 0) close(epoll_);
}

void SocketConsole::OpenForNode(int node) {
  if (!present_ || listener_ >= 0) return;
  node_ = node;
  const std::string path = NodeSocketPath(path_, node);
  const Listening listening = ListenAt(path);
  if (listening.fd < 0) {
    // Under a host that runs the door on standard input and output, standard
    // error may be the caller's terminal.
    const bool stderrMayBeCallers =
        SameEndpoint(STDERR_FILENO, STDIN_FILENO) || SameEndpoint(STDERR_FILENO, STDOUT_FILENO);
    PosixConsole::TellRefusal(setting_ + ": " + path + ": " + listening.error, log_,
                              !stderrMayBeCallers);
    present_ = false;
    return;
  }
  listener_ = listening.fd;
  inode_ = listening.inode;
  socketPath_ = path;
  Watch(listener_, false);
}

std::string SocketConsole::NodeName() const { return "node " + std::to_string(node_); }

void SocketConsole::Watch(int fd, bool output) {
  epoll_event event{};
  event.events = output ? EPOLLIN | EPOLLOUT : EPOLLIN;
  event.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) != 0) {
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }
}

void SocketConsole::Service() {
  std::array<epoll_event, 16> events{};
  const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0);
  for (int i = 0; i < n; ++i) {
    const int fd = events[i].data.fd;
    if (fd == listener_) {
      Accept();
    } else if (fd == operator_.fd) {
      if ((events[i].events & ~EPOLLOUT) != 0) ReadFrom(operator_, true);
      if (operator_.fd >= 0 && (events[i].events & EPOLLOUT) != 0) Flush();
    } else {
      for (size_t w = 0; w < waiting_.size(); ++w) {
        if (waiting_[w].fd != fd) continue;
        Client client = std::move(waiting_[w]);
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(w));
        ReadFrom(client, false);
        break;
      }
    }
  }
}

void SocketConsole::Accept() {
  for (;;) {
    const int fd = RetryOnEintr(
        [&] { return accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); });
    if (fd < 0) return;
    Client client;
    client.fd = fd;
    if (!PeerOf(fd, client.peer) || !MayUse(client.peer)) {
      const std::string owner = geteuid() == 0 ? "root" : UserName(geteuid()) + " or root";
      Refuse(client, "only " + owner + " may use the console of " + NodeName());
      continue;
    }
    if (waiting_.size() >= kMostWaiting) {
      Forget(waiting_.front());
      waiting_.erase(waiting_.begin());
    }
    Watch(fd, false);
    waiting_.push_back(std::move(client));
  }
}

// What the client has sent, up to kReadAtOnce (the rest is read on the next
// call). For the operator: every whole frame is taken. For a waiting client:
// its hello is answered (it becomes the operator, or gets its answer and is
// closed), or it waits on for the rest.
void SocketConsole::ReadFrom(Client& client, bool isOperator) {
  bool open = true;
  std::array<char, 4096> buffer{};
  for (size_t got = 0; got < kReadAtOnce; got += buffer.size()) {
    const IoResult r = ReadSome(client.fd, buffer.data(), buffer.size());
    if (r.wouldBlock()) break;
    if (!r.ok() || r.count == 0) {
      open = false;
      break;
    }
    client.reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
  }
  if (isOperator) {
    TakeOperatorFrames();
    if (operator_.fd >= 0 && (!open || operator_.reader.broken())) DropOperator();
    return;
  }
  if (std::optional<Frame> hello = client.reader.Next()) {
    Answer(client, *hello);
  } else if (!open || client.reader.broken()) {
    Forget(client);
  } else {
    waiting_.push_back(std::move(client));
  }
}

void SocketConsole::Answer(Client& client, const Frame& frame) {
  const std::optional<Hello> hello =
      frame.type == FrameType::kHello ? DecodeHello(frame.payload) : std::nullopt;
  if (!hello) {
    Forget(client);
    return;
  }
  if (hello->want == Want::kStatus) {
    NodeStatus status = status_ ? status_() : NodeStatus{};
    status.node = node_;
    status.caller = PcTextAsUtf8(status.caller);
    if (shellMaster_ >= 0) status.doing = "waiting (sysop's shell)";
    SendBestEffort(client.fd, EncodeFrame(FrameType::kStatus, EncodeStatus(status)));
    Forget(client);
    return;
  }
  if (operator_.fd >= 0) {
    Refuse(client, "the console of " + NodeName() + " is in use by " +
                       UserName(operator_.peer.uid) + " (process " +
                       std::to_string(operator_.peer.pid) + ")");
    return;
  }
  operator_ = std::move(client);
  operatorHello_ = *hello;
  decoder_ = KeyDecoder(hello->utf8);
  out_.clear();
  wantsOutput_ = false;
  drawAll_ = true;
  TakeOperatorFrames();
  if (shellMaster_ < 0) Flush();
}

// Every whole frame the operator's client has sent, until one drops it.
void SocketConsole::TakeOperatorFrames() {
  while (operator_.fd >= 0) {
    const std::optional<Frame> frame = operator_.reader.Next();
    if (!frame) break;
    TakeOperatorFrame(*frame);
  }
}

void SocketConsole::Refuse(Client& client, const std::string& why) {
  Drain(client.fd);
  SendBestEffort(client.fd, EncodeFrame(FrameType::kRefused, why));
  Forget(client);
}

void SocketConsole::Forget(Client& client) {
  if (client.fd >= 0) close(client.fd);
  client.fd = -1;
}

void SocketConsole::TakeOperatorFrame(const Frame& frame) {
  if (frame.type == FrameType::kKeys) {
    if (shellMaster_ >= 0) {
      toShell_.append(std::string_view(frame.payload).substr(0, kShellTypeAhead - toShell_.size()));
    } else {
      decoder_.Feed(frame.payload, MonotonicMs());
    }
  } else if (frame.type == FrameType::kResize) {
    if (const auto size = DecodeSize(frame.payload)) {
      operatorHello_.rows = size->first;
      operatorHello_.cols = size->second;
      if (shellMaster_ >= 0) {
        winsize ws{static_cast<unsigned short>(size->first),
                   static_cast<unsigned short>(size->second), 0, 0};
        ioctl(shellMaster_, TIOCSWINSZ, &ws);  // a shell ending meanwhile: nothing to resize
      }
    }
  }
}

// Keys half typed are dropped with the operator; the door goes on as
// without a console.
void SocketConsole::DropOperator() {
  Forget(operator_);
  operator_ = Client{};
  out_.clear();
  wantsOutput_ = false;
  decoder_ = KeyDecoder(true);
}

// Sends what the operator's socket takes now, never waiting. Outside the
// shell the next drawing is made from the model only once the last one is
// gone, so a terminal that is behind skips to the screen as it now stands.
void SocketConsole::Flush() {
  while (operator_.fd >= 0) {
    if (out_.empty() && shellMaster_ < 0) {
      const std::string drawing =
          drawAll_ ? model_.DrawAll(operatorHello_.utf8) : model_.DrawChanges(operatorHello_.utf8);
      drawAll_ = false;
      if (drawing.empty()) break;
      out_ = EncodeFrame(FrameType::kScreen, drawing);
    }
    if (out_.empty()) break;
    const IoResult r = WriteSome(operator_.fd, out_.data(), out_.size(), true);
    if (r.ok() && r.count > 0) {
      out_.erase(0, static_cast<size_t>(r.count));
    } else if (r.wouldBlock()) {
      break;
    } else {
      DropOperator();
      return;
    }
  }
  if (operator_.fd < 0) return;
  const bool want = !out_.empty();
  if (want != wantsOutput_) Watch(operator_.fd, want);
  wantsOutput_ = want;
}

void SocketConsole::SendToOperator(std::string_view bytes) {
  out_ += EncodeFrame(FrameType::kScreen, bytes);
  Flush();
}

void SocketConsole::Emit(std::string_view bytes) {
  model_.Feed(bytes);
  if (operator_.fd >= 0 && shellMaster_ < 0) Flush();
}

void SocketConsole::Tend() {
  if (present_) Service();
}

std::string SocketConsole::PollKey() {
  if (!present_) return {};
  Service();
  std::string key = decoder_.NextWhole();
  if (key.empty()) key = decoder_.Next(MonotonicMs());
  return key;
}

bool SocketConsole::RunShell() {
  if (!present_) return false;
  // An operator who left with the key pressed: there is nobody to run it for.
  if (operator_.fd < 0) return true;
  ForgetCursor();
  const auto [master, slave] = OpenShellTerminal(operatorHello_.rows, operatorHello_.cols);
  if (master < 0) return false;
  shellMaster_ = master;
  const pid_t shell = StartShell(OperatorShellPath(), slave, slave, false);
  close(slave);
  if (shell > 0) RelayShell(shell);
  close(master);
  shellMaster_ = -1;
  toShell_.clear();
  // Whatever the shell left on the operator's terminal is drawn over.
  drawAll_ = true;
  Flush();
  return shell > 0;
}

// Carries the shell's output to the operator and the operator's keys to the
// shell until the shell ends, or hangs it up when the operator leaves. Other
// connections are answered meanwhile.
void SocketConsole::RelayShell(pid_t shell) {
  const int pidfd = OpenPidFd(shell);
  bool masterOpen = true;
  bool ended = false;
  while (!ended && operator_.fd >= 0) {
    const bool room = out_.size() < kShellBacklog;
    std::array<pollfd, 3> fds{
        pollfd{masterOpen ? shellMaster_ : -1,
               static_cast<short>((room ? POLLIN : 0) | (toShell_.empty() ? 0 : POLLOUT)), 0},
        pollfd{epoll_, POLLIN, 0}, pollfd{pidfd, POLLIN, 0}};
    // Without a pidfd the shell's end is looked for now and then. The count
    // is not needed: each descriptor's revents says what is ready.
    (void)WaitReady(fds.data(), fds.size(), pidfd < 0 ? 200 : -1);
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::array<char, 4096> buffer{};
      const IoResult r = ReadSome(shellMaster_, buffer.data(), buffer.size());
      if (r.ok() && r.count > 0) {
        SendToOperator(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
      } else if (!r.wouldBlock()) {
        masterOpen = false;  // nothing holds the shell's terminal any more
      }
    }
    if ((fds[0].revents & POLLOUT) != 0) {
      const IoResult r = WriteSome(shellMaster_, toShell_.data(), toShell_.size(), false);
      if (r.ok()) toShell_.erase(0, static_cast<size_t>(r.count));
    }
    if (fds[1].revents != 0) Service();
    ended = pidfd >= 0 ? fds[2].revents != 0 : Exited(shell);
  }
  if (!ended) {
    // The operator has gone: the shell's terminal hangs up, as when a
    // terminal is closed.
    kill(-shell, SIGHUP);
    kill(-shell, SIGCONT);
    if (pidfd < 0 || !Ended(pidfd, kShellHangupMs)) kill(-shell, SIGKILL);
  } else {
    // The shell's last words.
    for (std::array<char, 4096> buffer{}; masterOpen;) {
      const IoResult r = ReadSome(shellMaster_, buffer.data(), buffer.size());
      if (!r.ok() || r.count == 0) break;
      SendToOperator(std::string_view(buffer.data(), static_cast<size_t>(r.count)));
    }
  }
  if (pidfd >= 0) close(pidfd);
  WaitForShell(shell);
}

}  // namespace tarvo
