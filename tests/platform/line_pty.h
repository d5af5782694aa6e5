// Helpers for the line's platform tests: the far end's reads and writes (on a
// pseudo-terminal's master side, a socket or a pipe), an environment that
// names the line, and a loop that takes bytes from the line the way the
// kernel's input loop does.
#pragma once

#include <termios.h>

#include <map>
#include <string>
#include <string_view>

#include "door/line_choice.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "support/fakes.h"
#include "support/pty_pair.h"

namespace tarvo::linetest {

using testing::PtyPair;
using testing::SameSettings;

// An environment holding exactly these variables.
EnvLookup EnvWith(std::map<std::string, std::string> vars);

termios SettingsOf(int fd);

// The far end: writes all bytes (waiting while the line is full); reads until want bytes came or
// timeoutMs passed without any.
void WriteFully(int fd, std::string_view bytes);
std::string ReadFrom(int fd, size_t want, int timeoutMs = 2000);
// True when fd has something to read (or hung up) within ms.
bool ReadableWithin(int fd, int ms);

// A line with no local console, and its wait.
struct LineUnderTest {
  explicit LineUnderTest(EnvLookup env, PosixLine::OpenedHook hook = {},
                         PosixLine::MsClock clock = {});
  void Open(int handshake = 2) { line.Open(1, 0, 8, 0, 0, handshake); }
  CallerRecord caller;
  testing::FakeConsole console;
  PosixLine line;
  PollInputWait wait{line, console};
};

// The door's side: waits and takes bytes until want came or timeoutMs passed,
// from the line or from a line above it (the caller's, in its character set).
std::string TakeFromLine(LineUnderTest& t, size_t want, int timeoutMs = 2000);
std::string TakeFromLine(LineUnderTest& t, Line& above, size_t want, int timeoutMs = 2000);

// Milliseconds since start, by the monotonic clock.
int64_t MsSince(int64_t startMs);

}  // namespace tarvo::linetest
