// The listener's thread waits on its socket and on a stop pipe together, so
// that it ends with the test whatever the client does.
#include "e2e/socket_listener.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tarvo::testing {

// Serves clients one at a time on a Unix socket from a background thread. The constructor binds
// the path, opens the stop pipe and starts Run, which accepts a client, hands it to the serve
// callback and closes it before accepting the next. A connection borrows both descriptors and
// waits through Readable before it reads, so stopping the listener ends its waits as well as
// Run's. The destructor signals the pipe and joins the thread before it closes the listening
// socket.
int ListenOn(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 8) != 0) {
    ADD_FAILURE() << "listening at " << path << ": " << std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

bool ListenerConnection::Readable(int timeoutMs) {
  std::array<pollfd, 2> fds{pollfd{fd_, POLLIN, 0}, pollfd{stopFd_, POLLIN, 0}};
  while (poll(fds.data(), fds.size(), timeoutMs) < 0) {
    if (errno != EINTR) return false;
  }
  // A stop wins over pending data. A hangup also sets revents, so a closed peer counts as readable
  // and the caller's read then reports the end.
  return fds[1].revents == 0 && fds[0].revents != 0;
}

std::optional<Hello> ListenerConnection::ReadHello() {
  for (;;) {
    // Frames already buffered come first, since one read may bring part of a frame or several.
    if (std::optional<Frame> frame = reader_.Next()) {
      return frame->type == FrameType::kHello ? DecodeHello(frame->payload) : std::nullopt;
    }
    if (!Readable(-1)) return std::nullopt;
    std::array<char, 4096> buffer{};
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n <= 0) return std::nullopt;
    reader_.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
}

void ListenerConnection::Send(FrameType type, std::string_view payload) {
  const std::string frame = EncodeFrame(type, payload);
  // A client that has gone takes nothing more; that is for the test to see.
  [[maybe_unused]] const ssize_t n = send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void ListenerConnection::Drip(std::string_view bytes, int intervalMs) {
  for (const char byte : bytes) {
    // Whatever the client sends meanwhile is read and dropped.
    while (Readable(intervalMs)) {
      std::array<char, 4096> buffer{};
      if (read(fd_, buffer.data(), buffer.size()) <= 0) return;
    }
    if (send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) return;
  }
}

void ListenerConnection::WaitForClose() {
  std::array<char, 4096> buffer{};
  while (Readable(-1) && read(fd_, buffer.data(), buffer.size()) > 0) {
  }
}

SocketListener::SocketListener(const std::string& path, Serve serve)
    : path_(path), serve_(std::move(serve)), fd_(ListenOn(path)) {
  stop_.Open();
  // Started last, because Run polls the stop pipe at once.
  thread_ = std::thread([this] { Run(); });
}

SocketListener::~SocketListener() {
  if (stop_.write >= 0) {
    const char byte = 0;
    // Nobody reads this byte, so the pipe stays readable and wakes both the connection's wait and
    // Run's next poll.
    [[maybe_unused]] const ssize_t n = write(stop_.write, &byte, 1);
  }
  thread_.join();
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
}

void SocketListener::Run() {
  for (;;) {
    std::array<pollfd, 2> fds{pollfd{fd_, POLLIN, 0}, pollfd{stop_.read, POLLIN, 0}};
    if (poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) continue;
    // After a failed ListenOn, poll ignores the -1 descriptor and only the stop pipe can wake the
    // thread.
    if (fds[1].revents != 0 || fds[0].revents == 0) return;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ListenerConnection connection(client, stop_.read);
    serve_(connection);
    close(client);
  }
}

}  // namespace tarvo::testing
