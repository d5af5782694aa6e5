// The benches' rig: a pseudo-terminal in raw mode (the bench plays the
// caller on the master, the door or the loop it is measured against talks on
// the slave), and the door's session on the real line over it.
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/day_clock.h"
#include "door/charset_line.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "session/session.h"

namespace tarvo {

inline void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to the pseudo-terminal failed");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

struct Pty {
  Pty() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Reads what the slave side sent until done says the stream is complete.
  void ReadUntil(std::string& got, const std::function<bool(const std::string&)>& done) const {
    char buffer[65536];
    while (!done(got)) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("read from the pseudo-terminal failed");
      got.append(buffer, static_cast<size_t>(n));
    }
  }

  int master = -1;
  int slave = -1;
};

// The door on the real line over the pty, with the libc clock and the poll
// wait, no local console: a remote caller with hours left.
struct DoorRig {
  explicit DoorRig(const Pty& pty)
      : lineName("fd:" + std::to_string(pty.slave) + ",raw"),
        line(caller, {},
             [this](const std::string& name) -> std::optional<std::string> {
               if (name == "DOOR_LINE") return lineName;
               return std::nullopt;
             }),
        wait(line, console),
        session(caller, callerLine, console, clock, wait) {
    caller.AnsiDetected = true;
    caller.ColorMode = true;
    caller.LocalDisplay = false;
    caller.MinutesRemaining = 600;
    caller.MinutesLeft = 600;
    session.keyboardTimeout = 3600;
    caller.DoorStartMinute = caller.LogonMinute = ClockMinute(clock);
    line.Open(1, 0, 8, 0, 0, 2);
    session.portOpened = true;
    session.carrierEventArmed = true;
  }
  ~DoorRig() { line.Close(); }

  CallerRecord caller;
  std::string lineName;
  PosixLine line;
  CharsetLine callerLine{line, caller};  // as the door has it
  PosixConsole console;
  SystemClock clock;
  PollInputWait wait;
  Session session;
};

}  // namespace tarvo
