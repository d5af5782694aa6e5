// Whatever else may be listening at a console socket's path: a Unix socket
// server of the test's own on a thread, speaking the console's frames as a
// test tells it to, for tarvo-console to meet in place of a door.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/console_protocol.h"
#include "e2e/harness.h"

namespace tarvo::testing {

// One accepted connection. Every wait of its ends when the client goes or
// the listener is stopped.
class ListenerConnection {
 public:
  ListenerConnection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}

  // The client's hello, or nothing when it sent none.
  std::optional<Hello> ReadHello();
  void Send(FrameType type, std::string_view payload);
  // The bytes one at a time, each after a pause of intervalMs.
  void Drip(std::string_view bytes, int intervalMs);
  // Until the client closes its end.
  void WaitForClose();

 private:
  // Readable before timeoutMs (-1: no limit): false on a timeout or a stop.
  bool Readable(int timeoutMs);

  int fd_;
  int stopFd_;
  FrameReader reader_;
};

class SocketListener {
 public:
  using Serve = std::function<void(ListenerConnection&)>;
  // Listens at path and serves each connection in turn with serve.
  SocketListener(const std::string& path, Serve serve);
  // Stopped, its thread joined and its socket file removed.
  ~SocketListener();
  SocketListener(const SocketListener&) = delete;
  SocketListener& operator=(const SocketListener&) = delete;

 private:
  void Run();

  std::string path_;
  Serve serve_;
  int fd_ = -1;
  Pipe stop_;
  std::thread thread_;
};

// A socket listening at path: a descriptor, or -1 (and a failure).
int ListenOn(const std::string& path);

}  // namespace tarvo::testing
