// The line where the whole process is involved: signals (whose flag stays set
// for the rest of the process) and standard input and output. Each case runs
// in a child process and reports its failures on stderr and in its exit code.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include "door/charset_line.h"
#include "host/posix_io.h"
#include "host/posix_signals.h"
#include "line_pty.h"

namespace tarvo::linetest {
namespace {

using namespace std::string_literals;

// Collects the child's failed checks; the exit code is their number.
class ChildChecks {
 public:
  void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    ++failures_;
  }
  // Leaving with _exit runs no destructors, so a body that checks what a line restores must close
  // that line in an inner scope first.
  [[noreturn]] void Finish() const { _exit(failures_); }

 private:
  int failures_ = 0;
};

// The body runs in the child that EXPECT_EXIT starts, so its signal handlers, redirected
// descriptors and hang-up flag never touch the test runner. An exit code of 0 means that no check
// failed.
void RunInChild(const std::function<void(ChildChecks&)>& body) {
  EXPECT_EXIT(
      {
        ChildChecks checks;
        body(checks);
        checks.Finish();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PosixLineSignals, HangupSignalIsLossOfCarrierAndSettingsComeBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    RunInChild([sig](ChildChecks& c) {
      InstallSignals();
      PtyPair pty;
      // Taken before the line opens, as the reference for the comparison after the inner scope has
      // destroyed it.
      const termios before = SettingsOf(pty.slave);
      {
        LineUnderTest t(EnvWith({{"DOOR_COM1", "fd:" + std::to_string(pty.slave)}}));
        t.Open();
        // This line is never opened, which shows that the hang-up is reported even where there is
        // no descriptor to notice it on.
        LineUnderTest unopened(EnvWith({}));
        // A signal raised by a thread for itself is handled before raise returns, so the checks
        // below need no wait.
        raise(sig);
        c.Check(HangupSignalled(), "flag set");
        c.Check(!t.line.Available(), "nothing available after the signal");
        c.Check(t.line.CarrierLost(), "carrier lost");
        c.Check(t.line.TakeCarrierEvent(), "event taken");
        t.line.Send("gone");
        c.Check(!ReadableWithin(pty.master, 50), "nothing sent after the signal");
        c.Check(!unopened.line.Available(), "closed line: nothing available");
        c.Check(unopened.line.CarrierLost(), "closed line: carrier lost");
        c.Check(unopened.line.TakeCarrierEvent(), "closed line: event");
      }
      c.Check(SameSettings(SettingsOf(pty.slave), before), "settings restored");
    });
  }
}

TEST(PosixLineSignals, HangupWakesTheWaitAtOnce) {
  RunInChild([](ChildChecks& c) {
    InstallSignals();
    PtyPair pty;
    LineUnderTest t(EnvWith({{"DOOR_COM1", pty.slavePath}}));
    t.Open();
    std::thread bbs([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      // Unlike raise, kill addresses the whole process, so either thread may run the handler and
      // the wait has to come back in both cases.
      kill(getpid(), SIGHUP);
    });
    const int64_t start = MonotonicMs();
    t.wait.Wait(5000);
    bbs.join();
    // The signal comes after about 30 ms and the wait would last 5000, so the limit of 2000 tells
    // the two apart with room for a slow machine.
    c.Check(MsSince(start) < 2000, "the wait came back early");
    c.Check(!t.line.Available() && t.line.TakeCarrierEvent(), "loss of carrier reported");
  });
}

TEST(PosixLineSignals, BreakKeysAndBrokenPipesDoNotEndTheDoor) {
  RunInChild([](ChildChecks& c) {
    InstallSignals();
    // By default each of these three would end or stop the child, so merely reaching the checks
    // below is part of the test.
    raise(SIGINT);
    raise(SIGQUIT);
    raise(SIGTSTP);
    int fds[2];
    c.Check(pipe(fds) == 0, "pipe");
    // With the only read end closed, the write raises SIGPIPE, whose default action is to kill the
    // process; here it has to return an error.
    close(fds[0]);
    c.Check(write(fds[1], "x", 1) < 0, "write to a closed pipe fails instead of killing");
    c.Check(!HangupSignalled(), "break keys are no hang-up");
  });
}

TEST(PosixLineSignals, ChildGetsTheDefaultsBack) {
  RunInChild([](ChildChecks& c) {
    InstallSignals();
    // Called in the same process, without a fork, so that the dispositions can be inspected
    // directly. The sigaction call below has a null new action and therefore only reads.
    ResetSignalsInChild();
    for (const int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE}) {
      struct sigaction now {};
      sigaction(sig, nullptr, &now);
      c.Check(now.sa_handler == SIG_DFL, "default disposition");
    }
  });
}

// The line on the door's own standard input and output, a pseudo-terminal in
// the cooked mode that BBS hosts leave it in.
TEST(PosixLineStdio, CookedPtyGivesKeysOneByOneWithoutEchoAndEnterAsCr) {
  RunInChild([](ChildChecks& c) {
    PtyPair pty;
    dup2(pty.slave, STDIN_FILENO);
    dup2(pty.slave, STDOUT_FILENO);
    const termios before = SettingsOf(STDIN_FILENO);
    {
      int hookedIn = -1;
      int hookedOut = -1;
      LineUnderTest t(EnvWith({{"DOOR_COM1", "stdio"}}), [&](int in, int out) {
        hookedIn = in;
        hookedOut = out;
      });
      t.Open();
      c.Check(hookedIn == STDIN_FILENO && hookedOut == STDOUT_FILENO,
              "hook gets standard input and output");
      c.Check(t.line.Name() == "PTY", "named a pseudo-terminal");
      WriteFully(pty.master, "a");
      c.Check(TakeFromLine(t, 1) == "a", "a key arrives without Enter");
      c.Check(!ReadableWithin(pty.master, 50), "no echo from the line discipline");
      WriteFully(pty.master, "\r");
      c.Check(TakeFromLine(t, 1) == "\r", "Enter arrives as CR");
      WriteFully(pty.master, "\x03\x1c\x1a\x7f");
      c.Check(TakeFromLine(t, 4) == "\x03\x1c\x1a\x7f", "control keys are bytes, not signals");
      t.line.Send("out\r\n");
      c.Check(ReadFrom(pty.master, 5) == "out\r\n", "output as sent");
    }
    c.Check(SameSettings(SettingsOf(STDIN_FILENO), before), "cooked mode restored");
  });
}

TEST(PosixLineStdio, PipesCarryBytesAndEndOfFileIsLossOfCarrier) {
  RunInChild([](ChildChecks& c) {
    int toDoor[2];
    int fromDoor[2];
    c.Check(pipe(toDoor) == 0 && pipe(fromDoor) == 0, "pipes");
    dup2(toDoor[0], STDIN_FILENO);
    dup2(fromDoor[1], STDOUT_FILENO);
    close(toDoor[0]);
    close(fromDoor[1]);
    LineUnderTest t(EnvWith({{"DOOR_LINE", "stdio"}}));
    t.Open();
    c.Check(t.line.Name() == "STDIO", "named standard input and output");
    WriteFully(toDoor[1], "x\r\n");
    c.Check(TakeFromLine(t, 3) == "x\r\n", "bytes as they are");
    t.line.Send("y\xff");
    c.Check(ReadFrom(fromDoor[0], 2) == "y\xff", "output as sent");
    close(toDoor[1]);
    t.wait.Wait(1000);
    c.Check(!t.line.Available() && t.line.TakeCarrierEvent(), "end of file is loss of carrier");
  });
}

// A socket pair: the test's end plays the BBS's telnet server.
TEST(PosixLineSocket, TelnetCommandsStrippedAnd255Doubled) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  {
    LineUnderTest t(EnvWith({{"DOOR_SOCKET_FD", std::to_string(sv[0])}}));
    t.Open();
    EXPECT_EQ(t.line.Name(), "TELNET");
    WriteFully(sv[1],
               "\xff\xfb\x01\xff\xfa\x18\x00xterm\xff\xf0"
               "a\xff\xff"
               "b\r\n"
               "c\r"s);
    WriteFully(sv[1], "\0d"s);
    EXPECT_EQ(TakeFromLine(t, 7),
              "a\xff"
              "b\rc\rd");
    t.line.Send("x\xffy");
    EXPECT_EQ(ReadFrom(sv[1], 4), "x\xff\xffy");
    close(sv[1]);
    t.line.Send("after the peer left");  // must neither raise SIGPIPE nor hang
    EXPECT_TRUE(t.line.TakeCarrierEvent());
    EXPECT_TRUE(t.line.CarrierLost());
  }
  EXPECT_GE(fcntl(sv[0], F_GETFD), 0) << "the socket belongs to the BBS";
  close(sv[0]);
}

// A caller over telnet, through the caller's line above the host's: the
// probe's request is seen, so the report after it reaches the ANSI test; then,
// for a UTF-8 caller, the glyphs' forms hold no 255 to double, and what the
// client sends (a 255 it doubled, then é) comes in as PC bytes.
TEST(PosixLineSocket, Utf8CallerOverTelnet) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  {
    LineUnderTest t(EnvWith({{"DOOR_SOCKET_FD", std::to_string(sv[0])}}));
    t.Open();
    CharsetLine line(t.line, t.caller);
    line.Send("\r\xE2\x94\x80\x1b[6n");
    EXPECT_EQ(ReadFrom(sv[1], 8), "\r\xE2\x94\x80\x1b[6n");
    WriteFully(sv[1], "\x1b[1;2R");
    EXPECT_EQ(TakeFromLine(t, line, 6), "\x1b[1;2R");
    t.caller.Charset = CallerCharset::kUtf8;
    line.Send("\xff\xdb");
    EXPECT_EQ(ReadFrom(sv[1], 5), "\xC2\xA0\xE2\x96\x88");
    WriteFully(sv[1], "\xff\xff\xC3\xA9x");
    EXPECT_EQ(TakeFromLine(t, line, 2), "\x82x");
  }
  close(sv[0]);
  close(sv[1]);
}

TEST(PosixLineSocket, RawSocketBytesUnchanged) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  {
    LineUnderTest t(EnvWith({{"DOOR_COM1", "fd:" + std::to_string(sv[0]) + ",raw"}}));
    t.Open();
    EXPECT_EQ(t.line.Name(), "SOCKET");
    const std::string bytes = "\xff\xfb\x01\r\n\xff";
    WriteFully(sv[1], bytes);
    EXPECT_EQ(TakeFromLine(t, bytes.size()), bytes);
    t.line.Send(bytes);
    EXPECT_EQ(ReadFrom(sv[1], bytes.size()), bytes);
  }
  close(sv[0]);
  close(sv[1]);
}

// A TCP connection over loopback: the door's end and the caller's.
struct TcpPair {
  // No port is set, so the system picks a free one and getsockname fetches it for the connect. The
  // connection completes in the listen queue before accept is called, so one thread can play both
  // ends. Closing the listener afterwards leaves the accepted socket alone.
  TcpPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    caller = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), length), 0);
    door = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~TcpPair() {
    close(door);
    close(caller);
  }
  int door = -1;
  int caller = -1;
};

int NoDelay(int fd) {
  // Stays -1 if getsockopt fails, so a failed call is not mistaken for the option being off.
  int on = -1;
  socklen_t length = sizeof on;
  getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length);
  return on;
}

// Nagle's algorithm would hold a screen's last bytes until the caller's
// delayed acknowledgement: off while the door holds the line, as found after.
TEST(PosixLineSocket, TcpLineSendsWithoutDelayWhileHeld) {
  TcpPair tcp;
  ASSERT_GE(tcp.door, 0);
  // The option has to start out off, or finding it on below would say nothing about the line.
  ASSERT_EQ(NoDelay(tcp.door), 0);
  {
    LineUnderTest t(EnvWith({{"DOOR_COM1", "fd:" + std::to_string(tcp.door)}}));
    t.Open();
    EXPECT_NE(NoDelay(tcp.door), 0);
    t.line.Send("a\xff");
    EXPECT_EQ(ReadFrom(tcp.caller, 3), "a\xff\xff") << "a TCP line is telnet";
    WriteFully(tcp.caller, "b");
    EXPECT_EQ(TakeFromLine(t, 1), "b");
  }
  // The line is gone but its socket is still open, so the option can be read again and must be
  // back at 0.
  EXPECT_EQ(NoDelay(tcp.door), 0);
}

}  // namespace
}  // namespace tarvo::linetest
