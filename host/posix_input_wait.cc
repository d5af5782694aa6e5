// The one poll() of the input loop: the line's, the keyboard's and the
// signals' descriptors together, so the door sleeps until there is something
// to do.
#include "host/posix_input_wait.h"

#include <poll.h>

#include <algorithm>

#include "host/posix_io.h"
#include "host/posix_signals.h"

namespace tarvo {
namespace {

// A serial line's DCD is looked at this often while the door waits.
constexpr int64_t kCarrierLookMs = 100;

}  // namespace

void PollInputWait::WaitFor(int timeoutMs, bool keys) {
  line_.Pump();
  if (line_.Waiting()) return;
  if (!line_.Gone()) {
    lossReported_ = false;
  } else if (!lossReported_) {
    lossReported_ = true;  // once, so the loop sees the loss now
    return;
  }

  pollfd fds[3];
  nfds_t n = 0;
  const int lineFd = line_.WaitFd();
  const int consoleFd = consoleGone_ ? -1 : keys ? console_.InputFd() : console_.TendFd();
  if (lineFd >= 0) fds[n++] = {lineFd, POLLIN, 0};
  const nfds_t consoleSlot = n;
  if (consoleFd >= 0) fds[n++] = {consoleFd, POLLIN, 0};
  if (SignalWakeFd() >= 0) fds[n++] = {SignalWakeFd(), POLLIN, 0};

  int64_t timeout = std::max(timeoutMs, 0);
  if (const int64_t release = line_.MsUntilRelease(); release >= 0) {
    timeout = std::min(timeout, release);
  }
  if (const std::optional<int64_t> key = console_.MsUntilHeldKey()) {
    timeout = std::min(timeout, *key);
  }
  if (line_.WatchesModemLines()) timeout = std::min(timeout, kCarrierLookMs);
  const int ready = WaitReady(fds, n, static_cast<int>(timeout));
  const bool lineReady = ready > 0 && lineFd >= 0 && fds[0].revents != 0;
  if (lineFd >= 0 && ready >= 0) line_.NoteReadiness(lineReady, MonotonicMs());
  if (ready <= 0) {
    line_.Pump();  // a held partial report may be due
    return;
  }
  if (lineReady) {
    line_.Pump();
    lossReported_ = line_.Gone();
  }
  if (consoleFd >= 0 && (fds[consoleSlot].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    consoleGone_ = true;
  }
  if (!keys && consoleFd >= 0 && fds[consoleSlot].revents != 0) console_.Tend();
  if (SignalWakeFd() >= 0 && fds[n - 1].revents) DrainSignalWake();
}

}  // namespace tarvo
