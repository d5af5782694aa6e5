// The line at the end of a call: the door's last bytes drained to the far
// side as far as the descriptor shows it, then a moment's linger; both
// bounded, neither reading what the caller typed for the BBS, both ended at
// once by the caller's going.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "host/posix_io.h"
#include "line_pty.h"

namespace tarvo::linetest {
namespace {

int Unread(int fd) {
  int waiting = -1;
  ioctl(fd, FIONREAD, &waiting);
  return waiting;
}

struct SocketPair {
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0); }
  ~SocketPair() {
    for (int fd : sv) {
      if (fd >= 0) close(fd);
    }
  }
  std::string LineName() const { return "fd:" + std::to_string(sv[0]) + ",raw"; }
  void CloseFarEnd() {
    close(sv[1]);
    sv[1] = -1;
  }
  int sv[2] = {-1, -1};
};

// A far end that takes the door's bytes slowly, a few at a time.
std::thread SlowReader(int fd, size_t total) {
  return std::thread([fd, total] {
    char chunk[256];
    for (size_t got = 0; got < total;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) return;
      got += static_cast<size_t>(n);
    }
  });
}

TEST(PosixLineEnd, DrainReturnsOnceTheFarSideHasTakenEverything) {
  SocketPair pair;
  LineUnderTest t(EnvWith({{"DOOR_LINE", pair.LineName()}}));
  t.Open();
  const std::string bytes(16000, 'x');
  t.line.Send(bytes);
  std::thread reader = SlowReader(pair.sv[1], bytes.size());
  t.line.Drain(10000);
  EXPECT_EQ(Unread(pair.sv[1]), 0) << "the far side has read every byte";
  reader.join();
}

TEST(PosixLineEnd, DrainIsBoundedAndEndsWhenTheFarSideGoes) {
  SocketPair pair;
  LineUnderTest t(EnvWith({{"DOOR_LINE", pair.LineName()}}));
  t.Open();
  t.line.Send(std::string(4000, 'x'));
  // Nobody reads: the drain gives up at its bound.
  const int64_t start = MonotonicMs();
  t.line.Drain(300);
  EXPECT_GE(MsSince(start), 290);
  EXPECT_LT(MsSince(start), 5000);
  // The far side hangs up with the bytes unread: no wait at all.
  pair.CloseFarEnd();
  const int64_t closed = MonotonicMs();
  t.line.Drain(10000);
  EXPECT_LT(MsSince(closed), 1000);
}

TEST(PosixLineEnd, LingerLeavesTheCallersKeysForTheBbs) {
  SocketPair pair;
  LineUnderTest t(EnvWith({{"DOOR_LINE", pair.LineName()}}));
  t.Open();
  WriteFully(pair.sv[1], "\r");
  const int64_t start = MonotonicMs();
  t.line.Linger(200);
  EXPECT_GE(MsSince(start), 190);
  EXPECT_EQ(Unread(pair.sv[0]), 1) << "the Enter is still there for the BBS";
}

TEST(PosixLineEnd, LingerEndsAtOnceWhenTheCallerGoes) {
  {
    SocketPair pair;
    LineUnderTest t(EnvWith({{"DOOR_LINE", pair.LineName()}}));
    t.Open();
    std::thread gone([&pair] { pair.CloseFarEnd(); });
    const int64_t start = MonotonicMs();
    t.line.Linger(10000);
    EXPECT_LT(MsSince(start), 1000) << "socket";
    gone.join();
  }
  {
    PtyPair pty;
    LineUnderTest t(EnvWith({{"DOOR_LINE", "fd:" + std::to_string(pty.slave)}}));
    t.Open();
    std::thread gone([&pty] { pty.CloseMaster(); });
    const int64_t start = MonotonicMs();
    t.line.Linger(10000);
    EXPECT_LT(MsSince(start), 1000) << "pseudo-terminal";
    gone.join();
  }
}

}  // namespace
}  // namespace tarvo::linetest
