// The real line over pseudo-terminal pairs: the test plays the caller's end
// on the master side, the line holds the slave by path (DOOR_COM1=/dev/pts/N)
// or as an inherited descriptor (DOOR_COM1=fd:N).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "base/fault.h"
#include "host/posix_io.h"
#include "line_pty.h"

namespace tarvo::linetest {
namespace {

std::string AllByteValues() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

EnvLookup DeviceLine(const PtyPair& pty) { return EnvWith({{"DOOR_COM1", pty.slavePath}}); }
EnvLookup DescriptorLine(const PtyPair& pty) {
  return EnvWith({{"DOOR_COM1", "fd:" + std::to_string(pty.slave)}});
}

TEST(PosixLinePty, EveryByteValueCrossesUnchangedBothWays) {
  for (const bool byPath : {true, false}) {
    PtyPair pty;
    LineUnderTest t(byPath ? DeviceLine(pty) : DescriptorLine(pty));
    t.Open();
    const std::string bytes = AllByteValues();
    WriteFully(pty.master, bytes);
    EXPECT_EQ(TakeFromLine(t, bytes.size()), bytes) << (byPath ? "device" : "descriptor");
    t.line.Send(bytes);
    EXPECT_EQ(ReadFrom(pty.master, bytes.size()), bytes) << (byPath ? "device" : "descriptor");
  }
}

TEST(PosixLinePty, BurstOf10KbReadCompletelyAndInOrder) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  std::string burst;
  for (int i = 0; burst.size() < 10 * 1024; ++i) burst += std::to_string(i) + ",";
  std::thread caller([&] { WriteFully(pty.master, burst); });
  const std::string got = TakeFromLine(t, burst.size(), 10000);
  caller.join();
  EXPECT_EQ(got.size(), burst.size());
  EXPECT_TRUE(got == burst) << "bytes lost or out of order";
}

TEST(PosixLinePty, ReceiveBufferStopsReadingAboveHighMarkUntilBelowLowMark) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  WriteFully(pty.master, std::string(3000, 'x'));
  ASSERT_TRUE(ReadableWithin(pty.slave, 1000));
  t.line.Pump();
  EXPECT_EQ(t.line.WaitFd(), -1) << "a full buffer must leave the rest to the host's queue";
  std::string got;
  for (int i = 0; i < 1000; ++i) got.push_back(static_cast<char>(t.line.Read()));
  EXPECT_EQ(t.line.WaitFd(), -1) << "still above the low mark";
  for (int i = 0; i < 600; ++i) got.push_back(static_cast<char>(t.line.Read()));
  EXPECT_GE(t.line.WaitFd(), 0) << "below the low mark the line reads again";
  got += TakeFromLine(t, 3000 - got.size());
  EXPECT_EQ(got, std::string(3000, 'x'));
}

TEST(PosixLinePty, FarEndClosingIsLossOfCarrierWithin100Ms) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  EXPECT_FALSE(t.line.CarrierLost());
  pty.CloseMaster();
  const int64_t start = MonotonicMs();
  t.wait.Wait(2000);
  EXPECT_FALSE(t.line.Available());
  EXPECT_LT(MsSince(start), 100);
  EXPECT_TRUE(t.line.TakeCarrierEvent());
  EXPECT_FALSE(t.line.TakeCarrierEvent()) << "taking the event clears it";
  EXPECT_TRUE(t.line.CarrierLost());
}

// More type-ahead than the line reads while flow control holds it: the end
// of file is never read, and the line's state tells the hang-up instead.
TEST(PosixLinePty, AHangUpBehindHeldTypeAheadIsLossOfCarrier) {
  for (const bool socket : {false, true}) {
    PtyPair pty;
    int pair[2] = {-1, -1};
    if (socket) {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    }
    const int far = socket ? pair[1] : pty.master;
    LineUnderTest t(socket ? EnvWith({{"DOOR_COM1", "fd:" + std::to_string(pair[0]) + ",raw"}})
                           : DeviceLine(pty));
    t.Open();
    WriteFully(far, std::string(3000, 'x'));
    ASSERT_TRUE(ReadableWithin(socket ? pair[0] : pty.slave, 1000));
    t.line.Pump();
    ASSERT_EQ(t.line.WaitFd(), -1) << "held by flow control";
    EXPECT_FALSE(t.line.CarrierLost());
    if (socket) {
      shutdown(far, SHUT_WR);
    } else {
      pty.CloseMaster();
    }
    EXPECT_TRUE(t.line.CarrierLost()) << (socket ? "socket" : "pseudo-terminal");
    for (const int fd : pair) {
      if (fd >= 0) close(fd);
    }
  }
}

// Bytes still unread on a socket.
size_t UnreadOn(int fd) {
  int count = 0;
  EXPECT_EQ(ioctl(fd, FIONREAD, &count), 0);
  return static_cast<size_t>(count);
}

// A pass of the input loop under a flood looks at the line once: the carrier
// look reads the clock and takes in what the buffer has room for, and the
// bytes taken after it ask neither the clock nor the descriptor until the
// buffer has run dry (below the low mark it was read again at once).
TEST(PosixLinePty, APassTakesTheBufferWithOneLookAtTheLine) {
  int pair[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int clockReads = 0;
  LineUnderTest t(EnvWith({{"DOOR_COM1", "fd:" + std::to_string(pair[0]) + ",raw"}}), {}, [&] {
    ++clockReads;
    return MonotonicMs();
  });
  t.Open();
  constexpr size_t kSent = PosixLine::kBufferSize + 1000;
  WriteFully(pair[1], std::string(kSent, 'x'));
  clockReads = 0;
  EXPECT_FALSE(t.line.CarrierLost());
  EXPECT_EQ(UnreadOn(pair[0]), kSent - PosixLine::kBufferSize);
  for (size_t i = 0; i < PosixLine::kBufferSize; ++i) {
    ASSERT_TRUE(t.line.Available());
    ASSERT_EQ(t.line.Read(), 'x');
  }
  EXPECT_EQ(clockReads, 1);
  EXPECT_EQ(UnreadOn(pair[0]), kSent - PosixLine::kBufferSize) << "read again within the pass";
  EXPECT_TRUE(t.line.Available()) << "a buffer run dry asks the descriptor";
  EXPECT_EQ(UnreadOn(pair[0]), 0u);
  for (const int fd : pair) close(fd);
}

// A run of bytes of a set is taken from the buffer at once: up to the first
// byte outside the set, which stays, and no more than asked; below the low
// mark the descriptor is waited on again, as after Read.
TEST(PosixLinePty, ARunIsTakenUpToTheFirstByteOutsideItsSet) {
  int pair[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  LineUnderTest t(EnvWith({{"DOOR_COM1", "fd:" + std::to_string(pair[0]) + ",raw"}}));
  t.Open();
  WriteFully(pair[1], std::string(PosixLine::kBufferSize - 1, 'x') + "y" + std::string(1000, 'x'));
  EXPECT_FALSE(t.line.CarrierLost());
  ASSERT_EQ(t.line.WaitFd(), -1) << "held by flow control";
  Line::ByteSet xs;
  xs['x'] = true;
  const Line::Run some = t.line.TakeRun(xs, 1000);
  EXPECT_EQ(some.count, 1000u);
  EXPECT_EQ(some.last, 'x');
  EXPECT_EQ(t.line.WaitFd(), -1) << "still above the low mark";
  EXPECT_EQ(t.line.TakeRun(xs, 5000).count, PosixLine::kBufferSize - 1 - 1000);
  EXPECT_GE(t.line.WaitFd(), 0) << "below the low mark the line reads again";
  EXPECT_EQ(t.line.TakeRun(xs, 5000).count, 0u) << "y is no x";
  EXPECT_EQ(t.line.Read(), 'y');
  for (const int fd : pair) close(fd);
}

// Only a serial device with modem lines has a port for the idle re-opening.
TEST(PosixLinePty, APseudoTerminalHasNoPortToReopen) {
  for (const bool byPath : {true, false}) {
    PtyPair pty;
    LineUnderTest t(byPath ? DeviceLine(pty) : DescriptorLine(pty));
    t.Open();
    EXPECT_FALSE(t.line.HasPortToReopen()) << (byPath ? "device" : "descriptor");
  }
}

TEST(PosixLinePty, SendOnADeadLineReturnsAtOnce) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  pty.CloseMaster();
  const int64_t start = MonotonicMs();
  t.line.Send(std::string(256 * 1024, 'x'));
  EXPECT_LT(MsSince(start), 500);
  EXPECT_TRUE(t.line.TakeCarrierEvent());
}

// A caller whose terminal takes nothing (XOFF for good, a dead connection):
// the send gives up after the stall bound, run under a fast fake clock. The
// send looks at the line every 100 ms of that clock, and each look's real
// cost is magnified as much: the clock is only as fast as a loaded machine
// still keeps within the upper bound.
TEST(PosixLinePty, SendGivesUpOnALineThatTakesNothing) {
  if (std::getenv("TARVO_LINE_FAKETIME_CHILD") == nullptr) {
    // (A sanitizer runtime must be told that faketime's library comes first.
    // The library is preloaded directly: the faketime command's semaphore,
    // named after its process number, is refused when a killed run left one.)
    const std::string command =
        "TARVO_LINE_FAKETIME_CHILD=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" "
        "LD_PRELOAD=$(echo /usr/lib/*/faketime/libfaketime.so.1) FAKETIME='+0 x50' /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_filter=PosixLinePty.SendGivesUpOnALineThatTakesNothing >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  const int64_t start = MonotonicMs();
  t.line.Send(std::string(1024 * 1024, 'x'));  // far more than the pty holds
  const int64_t waited = MsSince(start);
  EXPECT_GE(waited, PosixLine::kSendStallMs);
  EXPECT_LT(waited, 3 * PosixLine::kSendStallMs);
  EXPECT_TRUE(t.line.TakeCarrierEvent());
  EXPECT_TRUE(t.line.CarrierLost());
}

TEST(PosixLinePty, CloseThenOpenLeavesTheFarEndConnected) {
  PtyPair pty;
  termios withHupcl = SettingsOf(pty.slave);
  withHupcl.c_cflag |= HUPCL;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &withHupcl), 0);
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  t.line.Close();
  EXPECT_FALSE(ReadableWithin(pty.master, 50)) << "the far end saw a hang-up or stray bytes";
  EXPECT_FALSE(SettingsOf(pty.slave).c_cflag & HUPCL) << "a later close would hang up";
  t.Open();
  EXPECT_FALSE(t.line.CarrierLost());
  WriteFully(pty.master, "hi");
  EXPECT_EQ(TakeFromLine(t, 2), "hi");
  t.line.Send("ok");
  EXPECT_EQ(ReadFrom(pty.master, 2), "ok");
}

TEST(PosixLinePty, DescriptorLineIsNeverClosedAndReopeningDropsNothing) {
  PtyPair pty;
  const int flagsBefore = fcntl(pty.slave, F_GETFL);
  {
    LineUnderTest t(DescriptorLine(pty));
    t.Open();
    EXPECT_EQ(t.line.Name(), "PTY");
    WriteFully(pty.master, "a");
    EXPECT_EQ(TakeFromLine(t, 1), "a");
    t.line.Close();
    // Between close and reopening the caller's keys are neither echoed nor translated.
    EXPECT_FALSE(SettingsOf(pty.slave).c_lflag & ECHO);
    EXPECT_FALSE(SettingsOf(pty.slave).c_iflag & ICRNL);
    WriteFully(pty.master, "b");  // typed while the line is closed
    t.Open();
    WriteFully(pty.master, "c");
    EXPECT_EQ(TakeFromLine(t, 2), "bc");
  }
  EXPECT_EQ(fcntl(pty.slave, F_GETFL), flagsBefore) << "descriptor closed or flags left changed";
}

TEST(PosixLinePty, OpenTellsTheDescriptorToTheHook) {
  PtyPair pty;
  int seen = -2;
  LineUnderTest t(DescriptorLine(pty), [&](int fd, int) { seen = fd; });
  fcntl(pty.slave, F_SETFD, 0);
  t.Open();
  EXPECT_EQ(seen, pty.slave);
  EXPECT_EQ(t.line.InputFd(), pty.slave);
  EXPECT_NE(fcntl(pty.slave, F_GETFD) & FD_CLOEXEC, 0) << "handed over, never passed on";
}

struct HandshakeCase {
  int handshake;
  bool xonXoff;
  bool rtsCts;
};

TEST(PosixLinePty, RawModeWithTheHandshakeAsked) {
  for (const HandshakeCase c : {HandshakeCase{0, false, false}, HandshakeCase{1, true, false},
                                HandshakeCase{2, false, true}, HandshakeCase{3, true, true}}) {
    PtyPair pty;
    LineUnderTest t(DeviceLine(pty));
    t.Open(c.handshake);
    const termios s = SettingsOf(pty.slave);
    SCOPED_TRACE("handshake " + std::to_string(c.handshake));
    EXPECT_FALSE(s.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(s.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    EXPECT_FALSE(s.c_oflag & OPOST);
    EXPECT_EQ(s.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(s.c_cflag & (PARENB | HUPCL));
    EXPECT_EQ((s.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
    EXPECT_EQ((s.c_cflag & CRTSCTS) != 0, c.rtsCts);
  }
}

// Settings before, the line opened, then the line ended one way or another:
// the terminal is as it was.
TEST(PosixLinePty, SettingsRestoredOnEveryWayOut) {
  enum class End { kClose, kDestroy, kFault };
  for (const bool byPath : {true, false}) {
    for (const End end : {End::kClose, End::kDestroy, End::kFault}) {
      SCOPED_TRACE(std::string(byPath ? "device" : "descriptor") + " end " +
                   std::to_string(static_cast<int>(end)));
      PtyPair pty;
      const termios before = SettingsOf(pty.slave);
      try {
        LineUnderTest t(byPath ? DeviceLine(pty) : DescriptorLine(pty));
        t.Open();
        EXPECT_FALSE(SameSettings(SettingsOf(pty.slave), before));
        if (end == End::kClose) t.line.Close();
        if (end == End::kFault) throw Fault(kDeviceIoError, 0, FaultModule::kKernel, "test");
      } catch (const Fault&) {
      }
      EXPECT_TRUE(SameSettings(SettingsOf(pty.slave), before));
    }
  }
}

TEST(PosixLinePty, LateCursorReportNeverArrivesButTheAskedAnswerDoes) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  WriteFully(pty.master, "\x1b[12;40R1");
  EXPECT_EQ(TakeFromLine(t, 1), "1");
  EXPECT_EQ(TakeFromLine(t, 1, 300), "");
  t.line.Send("\x1b[6n");
  EXPECT_EQ(ReadFrom(pty.master, 4), "\x1b[6n");
  WriteFully(pty.master, "\x1b[12;40R");
  EXPECT_EQ(TakeFromLine(t, 8), "\x1b[12;40R");
}

TEST(PosixLinePty, LoneEscapeArrivesAfterTheShortGap) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  WriteFully(pty.master, "\x1b");
  const int64_t start = MonotonicMs();
  EXPECT_EQ(TakeFromLine(t, 1), "\x1b");
  EXPECT_LT(MsSince(start), 1000) << "the wait must come back for a held byte";
}

TEST(PosixLinePty, WaitReturnsWhenAByteArrives) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    WriteFully(pty.master, "k");
  });
  const int64_t start = MonotonicMs();
  t.wait.Wait(5000);
  caller.join();
  EXPECT_LT(MsSince(start), 2000);
  EXPECT_TRUE(t.line.Available());
}

// The line asks the descriptor again only after a read found it empty a
// moment ago; a byte that came while the door slept outside the input wait
// (the ANSI test's pause) is there when the door looks.
TEST(PosixLinePty, ByteThatCameDuringASleepIsAvailableAfterIt) {
  PtyPair pty;
  LineUnderTest t(DeviceLine(pty));
  t.Open();
  EXPECT_FALSE(t.line.Available());
  t.line.Send("\x1b[6n");
  WriteFully(pty.master, "k");
  ASSERT_TRUE(ReadableWithin(pty.slave, 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the door sleeps, not waits
  ASSERT_TRUE(t.line.Available());
  EXPECT_EQ(t.line.Read(), 'k');
  EXPECT_FALSE(t.line.Available());
}

TEST(PosixLinePty, BadLinesEndWithAFault) {
  struct Case {
    std::map<std::string, std::string> env;
    int16_t number;
  };
  for (const Case& c : {Case{{{"DOOR_COM1", "/nonexistent/ttyS9"}}, kFileNotFound},
                        Case{{{"DOOR_COM1", "fd:987"}}, kBadFileNumber},
                        Case{{{"DOOR_COM1", "fd:nine"}}, kBadFileName}}) {
    LineUnderTest t(EnvWith(c.env));
    try {
      t.Open();
      ADD_FAILURE() << "no fault for " << c.env.begin()->second;
    } catch (const Fault& f) {
      EXPECT_EQ(f.number(), c.number) << f.detail();
      EXPECT_NE(f.detail().find("DOOR_COM1"), std::string::npos) << f.detail();
    }
    EXPECT_EQ(t.line.InputFd(), -1);
  }
}

TEST(PosixLinePty, PortZeroStaysClosed) {
  LineUnderTest t(EnvWith({{"DOOR_LINE", "stdio"}}));
  t.line.Open(0, 0, 8, 0, 0, 2);
  EXPECT_EQ(t.line.InputFd(), -1);
  t.line.Send("nothing");
  EXPECT_FALSE(t.line.Available());
  EXPECT_FALSE(t.line.CarrierLost());
  EXPECT_FALSE(t.line.TakeCarrierEvent());
}

}  // namespace
}  // namespace tarvo::linetest
