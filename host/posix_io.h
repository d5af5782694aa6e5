// The system calls of the host line and its wait, each wrapped once: EINTR is
// retried (except by a wait, which a signal may end early) and the result
// carries errno for the caller to check.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvo {

struct [[nodiscard]] IoResult {
  ssize_t count = 0;  // bytes moved, when error is 0
  int error = 0;      // errno of the failed call
  bool ok() const { return error == 0; }
  bool wouldBlock() const;
};

IoResult ReadSome(int fd, void* buffer, size_t size);
// On a socket with MSG_NOSIGNAL: a closed peer is an error, never SIGPIPE.
IoResult WriteSome(int fd, const void* bytes, size_t size, bool isSocket);

// Writes every byte, waiting for room on a non-blocking descriptor however
// long the peer takes; false once a write fails (the peer has gone).
[[nodiscard]] bool WriteAllWaiting(int fd, std::string_view bytes, bool isSocket);

// Returns the number of ready descriptors, 0 on timeout, -1 on error; a signal
// ends the wait early (0) so that its flag is seen at once.
[[nodiscard]] int WaitReady(pollfd* fds, nfds_t count, int timeoutMs);
// Whether fd is ready right now for the events (POLLHUP and POLLERR always).
[[nodiscard]] short ReadyNow(int fd, short events);

// Milliseconds of the monotonic clock (libfaketime steers it too).
[[nodiscard]] int64_t MonotonicMs();

}  // namespace tarvo
