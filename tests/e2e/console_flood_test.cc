// An operator who floods the door's console socket with keys (a paste of
// megabytes, a stuck key, a hostile program with the door's user's rights):
// at the menu and into a shell that reads nothing, the door drops what is
// past its bounds, keeps its idle size and serves the caller on. The
// operator here is a plain socket speaking the console's frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console_protocol.h"
#include "e2e/console_client.h"
#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"

namespace tarvo::testing {
namespace {

// The door at rest holds about 5 MB; with unbounded buffers this flood took
// it to 68 MB.
constexpr long kMemoryBoundKb = 12 * 1024;
constexpr size_t kFloodBytes = 26u << 20;
constexpr std::string_view kShellReady = "deaf-shell-ready";

// An operator's connection to the door's console socket.
class RawOperator {
 public:
  explicit RawOperator(const std::string& socketPath) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~RawOperator() { close(fd_); }
  RawOperator(const RawOperator&) = delete;
  RawOperator& operator=(const RawOperator&) = delete;

  bool connected() const { return connected_; }
  // Whatever the door has sent, kept so the test can look for text in it.
  void Read() {
    char buffer[65536];
    for (ssize_t r; (r = read(fd_, buffer, sizeof buffer)) > 0;) {
      received_.append(buffer, static_cast<size_t>(r));
    }
  }
  bool Received(std::string_view text) const { return received_.find(text) != std::string::npos; }

  // Sends the bytes, the door's two sides pumped whenever the socket is full.
  bool Send(DoorProcess& door, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t w = write(fd_, bytes.data(), bytes.size());
      if (w > 0) {
        bytes.remove_prefix(static_cast<size_t>(w));
        continue;
      }
      if (errno != EAGAIN) return false;
      Read();
      int passes = 0;
      door.WaitFor([&] { return passes++ > 0; }, "the door to take the keys");
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 20);
    }
    return true;
  }

  // Keys frames of unit repeated, kFloodBytes of keys in all.
  bool Flood(DoorProcess& door, std::string_view unit) {
    std::string keys;
    while (keys.size() < 4096) keys += unit;
    const std::string frame = EncodeFrame(FrameType::kKeys, keys);
    for (size_t sent = 0; sent < kFloodBytes; sent += keys.size()) {
      if (!Send(door, frame)) return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string received_;
};

TEST(ConsoleFlood, KeepsTheDoorAtItsIdleSize) {
  BallotDir dir;
  SteppedClock clock(dir.path());
  // A shell that says it is there and then reads nothing.
  dir.Write("deaf-shell", "#!/bin/sh\necho " + std::string(kShellReady) + "\nexec sleep 60\n");
  ASSERT_EQ(chmod(dir.File("deaf-shell").c_str(), 0755), 0);
  const std::string folder = dir.File("console");
  std::filesystem::create_directory(folder);
  DoorRun run = MenuRun(dir);
  clock.Steer(run);
  run.lineOnStdio = true;
  run.linePipes = true;
  run.env.emplace_back("DOOR_LINE", "stdio");
  run.env.emplace_back("SHELL", dir.File("deaf-shell"));
  GiveSocketConsole(run, folder);
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));

  {
    RawOperator op(folder + "/node1.sock");
    ASSERT_TRUE(op.connected());
    ASSERT_TRUE(op.Send(door, EncodeFrame(FrameType::kHello, EncodeHello(Hello{}))));
    ASSERT_TRUE(op.Send(door, EncodeFrame(FrameType::kKeys, xterm::kF5)));
    ASSERT_TRUE(door.WaitFor(
        [&] {
          op.Read();
          return op.Received(kShellReady);
        },
        "the shell to start"));
    ASSERT_TRUE(op.Flood(door, "x"));
  }
  // The operator gone, the shell is hung up and the caller back at the menu;
  // the next operator floods it with keys it takes and ignores.
  ASSERT_TRUE(door.WaitForCaller("I'm back. Thanks for waiting!"));
  door.CallerTypes("\r");
  ASSERT_TRUE(WaitForAnswerField(door, door.caller()));
  {
    RawOperator op(folder + "/node1.sock");
    ASSERT_TRUE(op.connected());
    ASSERT_TRUE(op.Send(door, EncodeFrame(FrameType::kHello, EncodeHello(Hello{}))));
    ASSERT_TRUE(op.Flood(door, "\x01"));
  }
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  // The sanitizer's own shadow memory says nothing about the door's.
  if (!kSanitized) {
    EXPECT_LT(door.peakKb(), kMemoryBoundKb);
  }
}

}  // namespace
}  // namespace tarvo::testing
