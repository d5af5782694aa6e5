// The wrappers' bodies: one EINTR policy for the line and its wait, and
// writes that wait for a slow reader rather than spin.
#include "host/posix_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/eintr.h"

namespace tarvo {

bool IoResult::wouldBlock() const { return error == EAGAIN || error == EWOULDBLOCK; }

IoResult ReadSome(int fd, void* buffer, size_t size) {
  const ssize_t n = RetryOnEintr([&] { return ::read(fd, buffer, size); });
  if (n >= 0) return {n, 0};
  return {0, errno};
}

IoResult WriteSome(int fd, const void* bytes, size_t size, bool isSocket) {
  const ssize_t n = RetryOnEintr(
      [&] { return isSocket ? ::send(fd, bytes, size, MSG_NOSIGNAL) : ::write(fd, bytes, size); });
  if (n >= 0) return {n, 0};
  return {0, errno};
}

bool WriteAllWaiting(int fd, std::string_view bytes, bool isSocket) {
  while (!bytes.empty()) {
    const IoResult r = WriteSome(fd, bytes.data(), bytes.size(), isSocket);
    if (r.ok() && r.count > 0) {
      bytes.remove_prefix(static_cast<size_t>(r.count));
    } else if (r.wouldBlock()) {
      pollfd p{fd, POLLOUT, 0};
      (void)WaitReady(&p, 1, -1);  // however it ends, the next write tells
    } else {
      return false;
    }
  }
  return true;
}

int WaitReady(pollfd* fds, nfds_t count, int timeoutMs) {
  const int n = ::poll(fds, count, timeoutMs);
  if (n < 0 && errno == EINTR) return 0;
  return n;
}

short ReadyNow(int fd, short events) {
  pollfd p{fd, events, 0};
  const int n = RetryOnEintr([&] { return ::poll(&p, 1, 0); });
  if (n < 0) return POLLERR;
  return n > 0 ? p.revents : 0;
}

int64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

}  // namespace tarvo
