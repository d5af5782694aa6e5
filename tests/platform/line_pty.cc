// The far end is read and written with its own short waits, so a test never
// hangs on a line that sends nothing.
#include "line_pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/posix_io.h"

namespace tarvo::linetest {

// Works both ends of a line for the tests: WriteFully and ReadFrom use the far end's bare
// descriptor, while TakeFromLine pumps the door's side through its input wait. LineUnderTest ties
// a line to an environment from EnvWith, where an empty value counts as unset. Timeouts show up as
// short results, which the caller has to compare.
EnvLookup EnvWith(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

termios SettingsOf(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

void WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) {
      ADD_FAILURE() << "far-end write failed";
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string ReadFrom(int fd, size_t want, int timeoutMs) {
  std::string got;
  // The timeout starts afresh for each chunk, so a slow trickle may take longer in total.
  while (got.size() < want && ReadableWithin(fd, timeoutMs)) {
    char chunk[4096];
    // Capped at what is still wanted: with want 5 and 3 bytes held, at most 2 are read and the
    // rest stay for the next call.
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, want - got.size()));
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

bool ReadableWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// The caller member is declared before line, so it exists when line's constructor receives it.
LineUnderTest::LineUnderTest(EnvLookup env, PosixLine::OpenedHook hook, PosixLine::MsClock clock)
    : line(caller, std::move(hook), std::move(env), std::move(clock)) {
  console.present = false;
}

std::string TakeFromLine(LineUnderTest& t, size_t want, int timeoutMs) {
  return TakeFromLine(t, t.line, want, timeoutMs);
}

std::string TakeFromLine(LineUnderTest& t, Line& above, size_t want, int timeoutMs) {
  std::string got;
  const int64_t start = MonotonicMs();
  // Unlike ReadFrom, the limit covers the whole call, checked between waits of 50 ms.
  while (got.size() < want && MsSince(start) < timeoutMs) {
    t.wait.Wait(50);
    while (got.size() < want && above.Available()) got.push_back(static_cast<char>(above.Read()));
  }
  return got;
}

int64_t MsSince(int64_t startMs) { return MonotonicMs() - startMs; }

}  // namespace tarvo::linetest
