// Fakes of the platform seams, and a session built from them, so that every
// module above the platform runs in unit tests without a terminal or a clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "display/ansi_console.h"
#include "display/caller_screen_model.h"
#include "dropfile/caller_record.h"
#include "seams/clock.h"
#include "seams/input_wait.h"
#include "seams/line.h"
#include "session/session.h"

namespace tarvo::testing {

// A clock the test sets and advances; sleeping advances it.
class FakeClock : public Clock {
 public:
  // Starts at 1995-07-03 10:00:00.
  FakeClock();
  LocalTime Now() override;
  void SleepMs(int64_t ms) override;
  int64_t SteadyMs() override { return epochMs_; }
  std::optional<int64_t> MsToNextSecond() override;

  void Set(int year, int month, int day, int hour, int minute, int second);
  void SetTimeOfDay(int hour, int minute, int second);
  void Advance(int64_t ms);
  int64_t sleptMs() const { return sleptMs_; }
  // Called after every sleep, so a test can act at a given moment.
  std::function<void()> onSleep;
  // Whether the clock tells where in its second it stands, as the host's does.
  bool tellsMsToNextSecond = false;
  // Every reading of the time of day so far.
  int readings = 0;

 private:
  int64_t epochMs_ = 0;  // milliseconds since 1970-01-01 00:00, local time
  int64_t sleptMs_ = 0;
};

// The caller's side of the line: bytes the test queues arrive one by one;
// everything the door sends is kept.
class FakeLine : public Line {
 public:
  void Open(int port, int irq, int dataBits, int parity, long speed, int handshake) override;
  void Close() override;
  void Flush() override;
  bool Available() override;
  unsigned char Read() override;
  Run TakeRun(const ByteSet& bytes, size_t most) override;
  void Send(std::string_view bytes) override;
  bool CarrierLost() override;
  bool TakeCarrierEvent() override;
  void Drain(int64_t boundMs) override;
  void Linger(int64_t ms) override;
  bool HasPortToReopen() const override { return hasPort; }
  std::string Name() const override { return name; }

  void Type(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
  void DropCarrier() { carrier = false; }
  // SIGHUP or SIGTERM: the real line reports it as a lost carrier, open or not.
  void SignalHangUp() { hungUp = true; }

  std::deque<char> incoming;
  std::string sent;
  std::string name = "TELNET";
  bool open = false;
  bool carrier = true;
  bool hungUp = false;
  // The device is gone: opening it fails as the real line's open does.
  bool openFails = false;
  // A serial port; false for a pseudo-terminal, a socket or standard I/O.
  bool hasPort = true;
  bool eventPending = false;
  int opens = 0;
  int closes = 0;
  int drains = 0;
  int64_t drainBoundMs = 0;
  int64_t lingeredMs = 0;
  std::function<void()> onDrain;
  int sends = 0;
  int reads = 0;  // calls of Read and TakeRun that took something
  int lastPort = -1;
  int lastHandshake = -1;
};

// The operator's console: every operation is kept as the ANSI byte stream a
// terminal would get (render it with a terminal emulator), keys are queued.
class FakeConsole : public AnsiConsole {
 public:
  FakeConsole() : AnsiConsole(false) {}
  bool Present() const override { return present; }
  std::string PollKey() override;
  bool RunShell() override;
  void Tend() override { ++tends; }
  bool HungUp() const override { return hungUp; }

  // Queues an ordinary key, or an extended key as NUL plus scan code.
  void Press(std::string_view key) { keys.emplace_back(key); }
  void PressExtended(int scanCode) { keys.push_back(std::string(1, '\0') + char(scanCode)); }

  std::string output;
  std::deque<std::string> keys;
  bool present = true;
  bool shellWorks = true;
  int shells = 0;
  int tends = 0;
  // Its terminal has hung up.
  bool hungUp = false;

 protected:
  void Emit(std::string_view bytes) override { output.append(bytes); }
};

// Each wait lets the test act (onWait), then lets the fake clock move on.
class FakeInputWait : public InputWait {
 public:
  explicit FakeInputWait(FakeClock& clock) : clock_(clock) {}
  void Wait(int timeoutMs) override;
  std::function<void()> onWait;
  int waits = 0;
  std::vector<int> timeouts;  // of every wait, in order
  // Each wait passes as a sleep of the clock (counted in sleptMs, onSleep
  // runs), for tests that hang up after so much time paused in all.
  bool countsAsSleep = false;

 private:
  FakeClock& clock_;
};

// A session over the fakes with a fresh caller record.
struct FakeSession {
  FakeSession();
  CallerRecord caller;
  FakeLine line;
  FakeConsole console;
  FakeClock clock;
  FakeInputWait wait{clock};
  Session session{caller, line, console, clock, wait};
  // The door's model of the caller's screen, as the program keeps it.
  CallerScreenModel callerScreen;
  // What the door wrote on standard error.
  std::ostringstream errors;
};

// The whole file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The shared folder with real drop-file samples.
std::string SharedPath(std::string_view relative);

// A fresh empty directory under the system's temporary folder, removed when
// the test program ends.
std::string MakeTempDir();

// The test's working directory switched to dir for the scope.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string old_;
};

}  // namespace tarvo::testing
