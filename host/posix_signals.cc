// The handlers and the self-pipe that wakes the input wait: a handler only
// sets a flag and writes one byte, the safe things to do in one.
#include "host/posix_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/posix_io.h"

namespace tarvo {
namespace {

volatile sig_atomic_t hangup_flag = 0;
int wake_read_fd = -1;
int wake_write_fd = -1;

constexpr int kIgnored[] = {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE};
constexpr int kHangups[] = {SIGHUP, SIGTERM};

extern "C" void OnHangup(int) {
  const int saved = errno;
  hangup_flag = 1;
  if (wake_write_fd >= 0) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_write_fd, &b, 1);
  }
  errno = saved;
}

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a wait in progress returns and sees the flag.
  sa.sa_flags = 0;
  sigaction(sig, &sa, nullptr);
}

void OpenWakePipe() {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;  // waits then end by their timeout
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
}

}  // namespace

void InstallSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  OpenWakePipe();
  for (const int sig : kIgnored) SetDisposition(sig, SIG_IGN);
  for (const int sig : kHangups) SetDisposition(sig, OnHangup);
}

bool HangupSignalled() { return hangup_flag != 0; }

int SignalWakeFd() { return wake_read_fd; }

void DrainSignalWake() {
  if (wake_read_fd < 0) return;
  char sink[64];
  while (ReadSome(wake_read_fd, sink, sizeof sink).count > 0) {
  }
}

void ResetSignalsInChild() {
  for (const int sig : kIgnored) SetDisposition(sig, SIG_DFL);
}

}  // namespace tarvo
