// Helpers for the line's platform tests: a pseudo-terminal pair whose master
// side plays the caller, an environment that names the line, and a loop that
// takes bytes from the line the way the kernel's input loop does.
#pragma once

#include <termios.h>

#include <map>
#include <string>
#include <string_view>

#include "door/line_choice.h"
#include "door/posix_input_wait.h"
#include "door/posix_line.h"
#include "support/fakes.h"

namespace tarvo::linetest {

struct PtyPair {
  PtyPair();  // the slave in the system's default (cooked) mode
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  void CloseMaster();

  int master = -1;
  int slave = -1;
  std::string slaveName;
};

// An environment holding exactly these variables.
EnvLookup EnvWith(std::map<std::string, std::string> vars);

termios SettingsOf(int fd);
bool SameSettings(const termios& a, const termios& b);

// The far end: writes all bytes (blocking); reads until want bytes came or
// timeoutMs passed without any.
void WriteFully(int fd, std::string_view bytes);
std::string ReadFrom(int fd, size_t want, int timeoutMs = 2000);
// True when fd has something to read (or hung up) within ms.
bool ReadableWithin(int fd, int ms);

// A line with no local console, and its wait.
struct LineUnderTest {
  explicit LineUnderTest(EnvLookup env, PosixLine::OpenedHook hook = {});
  void Open(int handshake = 2) { line.Open(1, 0, 8, 0, 0, handshake); }
  CallerRecord caller;
  testing::FakeConsole console;
  PosixLine line;
  PollInputWait wait{line, console};
};

// The door's side: waits and takes bytes until want came or timeoutMs passed.
std::string TakeFromLine(LineUnderTest& t, size_t want, int timeoutMs = 2000);

// Milliseconds since start, by the monotonic clock.
int64_t MsSince(int64_t startMs);

}  // namespace tarvo::linetest
