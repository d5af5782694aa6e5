// The shell is started with fork and exec, given the terminal's foreground,
// and waited for, so the door takes its terminal back only once the shell
// has gone.
#include "host/posix_shell.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "base/eintr.h"
#include "host/posix_signals.h"

namespace tarvo {
namespace {

// In the shell's child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecShell(const char* shell, int inFd, int outFd, bool foreground, int report) {
  if (foreground) {
    // Its own process group in the terminal's foreground, so that Ctrl-C in
    // the shell reaches the shell's jobs and never the door. SIGTTOU would
    // stop a background group taking the terminal.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    // Not checked, here or below: a shell that cannot have job control still
    // serves the operator, and the child has no way to report it but exec.
    setpgid(0, 0);
    tcsetpgrp(inFd, getpid());
  } else {
    // A console other than the door's own terminal becomes the shell's
    // controlling terminal where it is free, for job control.
    setsid();
    ioctl(inFd, TIOCSCTTY, 0);
  }
  ResetSignalsInChild();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(inFd, STDIN_FILENO);
  dup2(outFd, STDOUT_FILENO);
  dup2(outFd, STDERR_FILENO);
  // The shell gets its terminal and nothing else of the door's, whatever
  // opened a descriptor and however (the report pipe closes on exec anyway).
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  execl(shell, shell, "-i", static_cast<char*>(nullptr));
  execl("/bin/sh", "/bin/sh", "-i", static_cast<char*>(nullptr));
  const int err = errno;
  [[maybe_unused]] const ssize_t reported = write(report, &err, sizeof err);
  _exit(127);
}

// Whether the child got as far as exec: the report pipe closes on exec and
// carries errno when both shells failed.
bool ShellStarted(int report) {
  int err = 0;
  return RetryOnEintr([&] { return read(report, &err, sizeof err); }) == 0;
}

}  // namespace

pid_t StartShell(const char* shell, int inFd, int outFd, bool foreground) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) ExecShell(shell, inFd, outFd, foreground, report[1]);
  close(report[1]);
  if (pid > 0 && foreground) {
    // The child does the same itself; whichever runs first wins, so the
    // parent's call may fail harmlessly.
    setpgid(pid, pid);
    tcsetpgrp(inFd, pid);
  }
  const bool started = pid > 0 && ShellStarted(report[0]);
  close(report[0]);
  if (pid > 0 && !started) WaitForShell(pid);
  return started ? pid : -1;
}

void WaitForShell(pid_t pid) {
  int status = 0;
  for (;;) {
    const pid_t r = RetryOnEintr([&] { return waitpid(pid, &status, WUNTRACED); });
    if (r == pid && WIFSTOPPED(status)) {
      kill(pid, SIGCONT);
      continue;
    }
    return;
  }
}

void TakeForeground(int fd) {
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  // Not checked: a terminal that has hung up has no foreground to give back.
  tcsetpgrp(fd, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

const char* OperatorShellPath() {
  const char* shell = getenv("SHELL");
  return shell == nullptr || *shell == '\0' ? "/bin/sh" : shell;
}

}  // namespace tarvo
