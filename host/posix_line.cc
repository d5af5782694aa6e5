// The line's system calls: termios, the modem-line ioctls, non-blocking reads
// and writes, and the drain at the end of a call.
#include "host/posix_line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/eintr.h"
#include "base/fault.h"
#include "host/posix_inherited_fds.h"
#include "host/posix_io.h"
#include "host/posix_signals.h"

namespace tarvo {
namespace {

// While a send waits, the carrier is looked at this often (a DCD drop on a
// line with CLOCAL set wakes nothing).
constexpr int kSendPollSliceMs = 100;
// A send queue empties with no event to wake a wait: it is looked at this often.
constexpr int kDrainSliceMs = 10;

// The line's termios: raw 8-bit, speed and stop bits as found.
termios RawSettings(termios t, int handshake) {
  // Bytes as they come: no break or parity marks, no CR/LF translation, no
  // stripping to seven bits, no flow control unless asked for below.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                 INPCK | IMAXBEL);
  t.c_oflag &= ~OPOST;  // output exactly as sent
  // No echo, no line editing, no signals or literal-next from the caller's keys.
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  // Eight data bits, no parity, and no hang-up when the line is closed.
  t.c_cflag &= ~(CSIZE | PARENB | HUPCL | CRTSCTS);
  t.c_cflag |= CS8 | CREAD;
  switch (handshake) {
    case 0:
      break;
    case 1:
      t.c_iflag |= IXON | IXOFF;
      break;
    case 2:
      t.c_cflag |= CRTSCTS;
      break;
    default:
      t.c_iflag |= IXON | IXOFF;
      t.c_cflag |= CRTSCTS;
      break;
  }
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

[[nodiscard]] int OpenDevice(const std::string& path) {
  return RetryOnEintr(
      [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
}

[[nodiscard]] bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

// Pseudo-terminal slaves have these device numbers on Linux (136 to 143).
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kPtyMajors = 8;

// What the descriptor is, for the status bar: a host's standard input and
// output may be a socket, a pseudo-terminal or pipes.
std::string NameOf(const LineTarget& target, int fd, bool telnet) {
  if (IsSocket(fd)) return telnet ? "TELNET" : "SOCKET";
  struct stat st {};
  if (::isatty(fd) && ::fstat(fd, &st) == 0) {
    return major(st.st_rdev) - kFirstPtyMajor < kPtyMajors ? "PTY" : "SERIAL";
  }
  return target.kind == LineKind::kStdio ? "STDIO" : "PIPE";
}

void SetNoDelay(int fd, int on) { ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); }

[[noreturn]] void LineFault(int16_t number, const std::string& detail) {
  throw Fault(number, 0, FaultModule::kKernel, detail);
}

// A descriptor the line is to use must be one the BBS left open.
void RequireOpen(int fd, const std::string& source) {
  if (!InheritedDescriptor(fd)) LineFault(kBadFileNumber, DescriptorNotHanded(source, fd));
}

}  // namespace

PosixLine::PosixLine(const CallerRecord& caller, OpenedHook onOpen, EnvLookup env, MsClock clock)
    : caller_(caller),
      onOpen_(std::move(onOpen)),
      env_(std::move(env)),
      clock_(clock ? std::move(clock) : MsClock(MonotonicMs)) {}

PosixLine::~PosixLine() {
  Close();
  RestoreSettings();
}

void PosixLine::Open(int port, int, int, int, long, int handshake) {
  Close();
  const LineTarget target = ChooseLine(port, caller_, env_);
  if (target.kind == LineKind::kClosed) return;
  if (target.kind == LineKind::kInvalid) LineFault(kBadFileName, target.error);
  OpenTarget(target, handshake);
  open_ = true;
  gone_ = false;
  drainedMs_ = -1;
  if (onOpen_) onOpen_(inFd_, outFd_);
}

void PosixLine::OpenTarget(const LineTarget& target, int handshake) {
  switch (target.kind) {
    case LineKind::kDevice: {
      const int fd = OpenDevice(target.device);
      if (fd < 0) {
        const int err = errno;
        LineFault(FaultNumberForErrno(err),
                  target.source + ": cannot open " + target.device + ": " + std::strerror(err));
      }
      inFd_ = outFd_ = fd;
      ownsFd_ = true;
      break;
    }
    case LineKind::kDescriptor:
      RequireOpen(target.fd, target.source);
      // The caller's connection is the door's from now on: nothing the door
      // starts (the operator's shell, its jobs) may keep it open. Not checked:
      // RequireOpen has just found the descriptor open, and on an open one
      // these cannot fail.
      ::fcntl(target.fd, F_SETFD, ::fcntl(target.fd, F_GETFD) | FD_CLOEXEC);
      inFd_ = outFd_ = target.fd;
      break;
    default:  // kStdio
      RequireOpen(STDIN_FILENO, target.source);
      RequireOpen(STDOUT_FILENO, target.source);
      inFd_ = STDIN_FILENO;
      outFd_ = STDOUT_FILENO;
      break;
  }
  Hold(handshake);
  outSocket_ = IsSocket(outFd_);
  inSocket_ = IsSocket(inFd_);
  telnet_ = inSocket_ && !target.raw;
  name_ = NameOf(target, inFd_, telnet_);
}

void PosixLine::Hold(int handshake) {
  // Everything is saved before anything changes: standard input and output
  // may be the same terminal. A kept descriptor opened again keeps what was
  // found the first time.
  const bool reopening = !found_.empty() && found_.front().fd == inFd_;
  if (!reopening) RestoreSettings();
  for (const int fd : {inFd_, outFd_}) {
    if (reopening) break;
    if (!found_.empty() && found_.front().fd == fd) continue;
    Endpoint e;
    e.fd = fd;
    e.flags = ::fcntl(fd, F_GETFL);  // the descriptor is open: this cannot fail
    termios t{};
    if (::tcgetattr(fd, &t) == 0) e.tty = t;
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) == 0) e.modemBits = bits;
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length) == 0) e.noDelay = noDelay;
    found_.push_back(e);
  }
  // Not checked: O_NONBLOCK is taken by any open descriptor; a terminal that
  // refuses raw mode or has no modem lines is used as it is, since a line
  // that works cooked is still better for the caller than none.
  for (const Endpoint& e : found_) {
    ::fcntl(e.fd, F_SETFL, e.flags | O_NONBLOCK);
    if (e.tty) {
      const termios raw = RawSettings(*e.tty, handshake);
      ::tcsetattr(e.fd, TCSANOW, &raw);
    }
    if (e.modemBits) {
      const int raise = TIOCM_DTR | TIOCM_RTS;
      ::ioctl(e.fd, TIOCMBIS, &raise);
    }
    if (e.noDelay) SetNoDelay(e.fd, 1);
  }
  modemLines_ = found_.front().modemBits.has_value();
}

void PosixLine::Close() {
  if (!open_) return;
  // A descriptor the BBS handed over keeps the door's settings until the door
  // ends: between the close and the reopening of the idle re-initialisation
  // its line discipline must neither echo nor translate what the caller types.
  if (ownsFd_) Restore();
  open_ = false;
  ownsFd_ = false;
  inFd_ = outFd_ = -1;
}

void PosixLine::Restore() noexcept {
  RestoreSettings();
  if (ownsFd_) ::close(inFd_);  // never retried: the descriptor is gone either way
}

// Not checked: what was found is put back as well as the descriptor still
// allows; a line that has hung up refuses, and there is no one to tell.
void PosixLine::RestoreSettings() noexcept {
  for (auto e = found_.rbegin(); e != found_.rend(); ++e) {
    if (e->tty) {
      termios t = *e->tty;
      if (ownsFd_) t.c_cflag &= ~HUPCL;  // this close must not hang up the caller
      ::tcsetattr(e->fd, TCSANOW, &t);
    }
    if (e->modemBits && !(*e->modemBits & TIOCM_RTS)) {
      const int rts = TIOCM_RTS;
      ::ioctl(e->fd, TIOCMBIC, &rts);
    }
    if (e->noDelay) SetNoDelay(e->fd, *e->noDelay);
    ::fcntl(e->fd, F_SETFL, e->flags);
  }
  found_.clear();
}

void PosixLine::Pump() { PumpAt(clock_()); }

void PosixLine::PumpAt(int64_t now) {
  if (!open_ || gone_) return;
  reportFilter_.Release(now, buffer_);
  if (DrainedRecently(now)) return;
  char chunk[kBufferSize];
  for (;;) {
    UpdateFlowHold();
    if (flowHeld_) return;
    const size_t room = kBufferSize - (buffer_.size() - head_);
    const IoResult r = ReadSome(inFd_, chunk, room);
    if (r.ok() && r.count > 0) {
      justRead_ = true;
      Accept(chunk, static_cast<size_t>(r.count), now);
      // Less than asked for: the descriptor had no more (a tty, socket or
      // pipe gives what it holds), so no read that ends in EAGAIN.
      if (static_cast<size_t>(r.count) == room) continue;
      drainedMs_ = now;
      return;
    }
    // End of file, or an error other than "nothing yet": the caller is gone.
    if (!r.wouldBlock()) gone_ = true;
    drainedMs_ = now;
    return;
  }
}

bool PosixLine::DrainedRecently(int64_t nowMs) const {
  return drainedMs_ >= 0 && nowMs - drainedMs_ < kDrainedMs;
}

void PosixLine::NoteReadiness(bool readable, int64_t nowMs) { drainedMs_ = readable ? -1 : nowMs; }

void PosixLine::Accept(const char* bytes, size_t count, int64_t nowMs) {
  if (head_ == buffer_.size() || head_ >= kBufferSize) {
    buffer_.erase(0, head_);
    head_ = 0;
  }
  std::string_view data(bytes, count);
  if (telnet_) {
    scratch_.clear();
    telnetFilter_.Receive(data, scratch_);
    data = scratch_;
  }
  reportFilter_.Receive(data, nowMs, buffer_);
}

void PosixLine::UpdateFlowHold() {
  const size_t waiting = buffer_.size() - head_;
  if (waiting > kHighMark) {
    flowHeld_ = true;
  } else if (waiting < kLowMark) {
    flowHeld_ = false;
  }
}

bool PosixLine::CarrierGone() {
  if (gone_) return true;
  if (modemLines_) {
    int bits = 0;
    return ::ioctl(inFd_, TIOCMGET, &bits) == 0 && !(bits & TIOCM_CD);
  }
  // A descriptor that is read tells of its end itself (end of file, EIO);
  // one that flow control holds is asked, unless it has been read since the
  // last look: that read was this look, and an end behind its bytes is the
  // next one's (a flood costs no poll a pass).
  if (flowHeld_ && !std::exchange(justRead_, false) && HungUpUnread()) gone_ = true;
  return gone_;
}

bool PosixLine::HungUpUnread() const {
  constexpr short kGone = POLLHUP | POLLRDHUP | POLLERR | POLLNVAL;
  if ((ReadyNow(inFd_, inSocket_ ? POLLRDHUP : 0) & kGone) != 0) return true;
  return outFd_ != inFd_ && (ReadyNow(outFd_, 0) & kGone) != 0;
}

void PosixLine::Flush() {
  drainedMs_ = -1;  // everything the caller has sent so far goes
  Pump();
  buffer_.clear();
  head_ = 0;
  reportFilter_.Discard();
  flowHeld_ = false;
}

bool PosixLine::Available() {
  if (HangupSignalled()) {
    eventPending_ = true;
    return false;
  }
  if (!open_) return false;
  // While bytes wait, only what is known of the carrier counts: a byte taken
  // from the buffer costs no clock read and no system call. The descriptor is
  // asked again once the buffer runs dry; CarrierLost, once a pass, tops the
  // buffer up and looks at the carrier afresh.
  if (Waiting() && !gone_) return true;
  Pump();
  if (CarrierGone()) {
    eventPending_ = true;
    return false;
  }
  return Waiting();
}

unsigned char PosixLine::Read() {
  // A byte already taken in needs no pump: the caller of Read has just asked
  // Available, or the pass has just looked at the carrier.
  const bool ready = open_ && !gone_ && !modemLines_ && !HangupSignalled() && Waiting();
  if (!ready && !Available()) return 0;
  const auto byte = static_cast<unsigned char>(buffer_[head_++]);
  UpdateFlowHold();  // below the low mark the descriptor is waited on again
  return byte;
}

Line::Run PosixLine::TakeRun(const ByteSet& bytes, size_t most) {
  Run run;
  if (!open_ || gone_ || HangupSignalled()) return run;
  const size_t end = head_ + std::min(most, buffer_.size() - head_);
  size_t at = head_;
  while (at < end && bytes[static_cast<unsigned char>(buffer_[at])]) ++at;
  if (at == head_) return run;
  run.count = at - head_;
  run.last = static_cast<unsigned char>(buffer_[at - 1]);
  head_ = at;
  UpdateFlowHold();
  return run;
}

void PosixLine::Send(std::string_view bytes) {
  if (HangupSignalled()) {
    eventPending_ = true;
    return;
  }
  if (!open_ || bytes.empty()) return;
  if (CarrierGone()) {
    eventPending_ = true;
    return;
  }
  reportFilter_.NoteSent(bytes, clock_());
  if (!telnet_ || bytes.find(static_cast<char>(0xff)) == std::string_view::npos) {
    WriteAll(bytes);
    return;
  }
  std::string escaped;
  TelnetFilter::EscapeOutput(bytes, escaped);
  WriteAll(escaped);
}

void PosixLine::WriteAll(std::string_view bytes) {
  size_t done = 0;
  int64_t lastProgress = clock_();
  while (done < bytes.size()) {
    const IoResult r = WriteSome(outFd_, bytes.data() + done, bytes.size() - done, outSocket_);
    if (r.ok() && r.count > 0) {
      done += static_cast<size_t>(r.count);
      lastProgress = clock_();
      continue;
    }
    if (!r.ok() && !r.wouldBlock()) gone_ = true;  // EPIPE, EIO, ECONNRESET ...
    if (gone_ || !WaitWritable(lastProgress)) {
      eventPending_ = true;
      return;
    }
  }
}

bool PosixLine::WaitWritable(int64_t lastProgressMs) {
  for (;;) {
    if (HangupSignalled()) return false;
    Pump();  // the far end may be waiting for the door to read before it reads
    if (CarrierGone()) return false;
    const int64_t waited = clock_() - lastProgressMs;
    if (waited >= kSendStallMs) {
      gone_ = true;
      return false;
    }
    pollfd fds[4];
    nfds_t n = 0;
    const int inFd = WaitFd();
    fds[n++] = {outFd_, static_cast<short>(POLLOUT | (inFd == outFd_ ? POLLIN : 0)), 0};
    // Input held by flow control is still watched for the caller's hang-up.
    const short inEvents = static_cast<short>(inFd >= 0 ? POLLIN : inSocket_ ? POLLRDHUP : 0);
    if (inFd_ != outFd_) fds[n++] = {inFd_, inEvents, 0};
    if (SignalWakeFd() >= 0) fds[n++] = {SignalWakeFd(), POLLIN, 0};
    AddTended(fds, n);
    const int timeout =
        static_cast<int>(std::min<int64_t>(kSendPollSliceMs, kSendStallMs - waited));
    const int ready = WaitReady(fds, n, timeout);
    Tend();
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
      gone_ = true;
      return false;
    }
    const bool inReady =
        inFd == outFd_ ? (fds[0].revents & POLLIN) != 0 : inFd >= 0 && fds[1].revents != 0;
    if (inFd >= 0) NoteReadiness(inReady, clock_());
    if (fds[0].revents & POLLOUT) return true;
  }
}

bool PosixLine::CarrierLost() {
  if (HangupSignalled()) return true;
  if (!open_) return false;
  Pump();
  return CarrierGone();
}

bool PosixLine::TakeCarrierEvent() {
  const bool pending = eventPending_ || HangupSignalled();
  eventPending_ = false;
  return pending;
}

int PosixLine::Unsent() const {
  struct stat st {};
  if (::fstat(outFd_, &st) != 0) return 0;
  int queued = 0;
  // TIOCOUTQ is SIOCOUTQ on a socket; a pipe counts its unread bytes for
  // either end.
  const unsigned long request = S_ISFIFO(st.st_mode) ? FIONREAD : TIOCOUTQ;
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !S_ISCHR(st.st_mode)) return 0;
  return ::ioctl(outFd_, request, &queued) == 0 ? queued : 0;
}

bool PosixLine::PauseWatchingTheCaller(int64_t ms) {
  if (HangupSignalled() || CarrierGone()) return false;
  // Only the far end's going is asked for: POLLHUP and POLLERR always come,
  // POLLRDHUP when a socket's peer has shut down.
  pollfd fds[3];
  nfds_t n = 0;
  fds[n++] = {outFd_, static_cast<short>(outSocket_ ? POLLRDHUP : 0), 0};
  if (SignalWakeFd() >= 0) fds[n++] = {SignalWakeFd(), POLLIN, 0};
  AddTended(fds, n);
  if (WaitReady(fds, n, static_cast<int>(ms)) != 0 && fds[0].revents) gone_ = true;
  Tend();
  return !gone_ && !HangupSignalled() && !CarrierGone();
}

void PosixLine::AddTended(pollfd* fds, nfds_t& n) const {
  if (tended_ != nullptr && tended_->TendFd() >= 0) fds[n++] = {tended_->TendFd(), POLLIN, 0};
}

void PosixLine::Tend() {
  if (tended_ != nullptr) tended_->Tend();
}

void PosixLine::Drain(int64_t boundMs) {
  if (!open_) return;
  // The slices are summed, not read off the clock: a pause the caller ends is
  // the end of the drain anyway.
  for (int64_t waited = 0; Unsent() > 0; waited += kDrainSliceMs) {
    if (waited >= boundMs) return;
    if (!PauseWatchingTheCaller(std::min<int64_t>(kDrainSliceMs, boundMs - waited))) return;
  }
  // A serial port's own FIFO; its driver bounds the wait by the line's speed.
  // Not checked: a drain cut short ends the same way, with the line closed.
  if (modemLines_ && !HangupSignalled()) ::tcdrain(outFd_);
}

void PosixLine::Linger(int64_t ms) {
  if (!open_) return;
  for (int64_t waited = 0; waited < ms; waited += kSendPollSliceMs) {
    if (!PauseWatchingTheCaller(std::min<int64_t>(kSendPollSliceMs, ms - waited))) return;
  }
}

std::string PosixLine::Name() const { return name_; }

int PosixLine::InputFd() const { return open_ ? inFd_ : -1; }

int PosixLine::WaitFd() const { return open_ && !gone_ && !flowHeld_ ? inFd_ : -1; }

int64_t PosixLine::MsUntilRelease() const { return reportFilter_.MsUntilRelease(clock_()); }

}  // namespace tarvo
