// The fake clock counts milliseconds from a set time and turns them into
// dates by calendar arithmetic, so a test can step across midnight and month
// ends without the host's time zone.
#include "support/fakes.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "base/fault.h"

namespace tarvo::testing {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end and month lengths follow one
  // formula. 1995-07-03 gives era 4, yoe 395, doy 124 and doe 144394, hence day 9314.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil: day 9314 becomes era 4 and doe 144394, then yoe 395, doy 124 and mp 4,
// which is 3 July 1995.
LocalTime CivilFromMs(int64_t ms) {
  int64_t secs = ms / 1000;
  int64_t days = secs / 86400;
  int64_t rem = secs % 86400;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // Takes the leap days out before dividing, or the last days of a cycle would slip into the next
  // year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

// Folders made for tests, removed when the test program ends (by the process
// that made them, not by a forked child that exits).
class TempDirs {
 public:
  ~TempDirs() {
    if (getpid() != owner_) return;
    for (const std::string& dir : dirs_) {
      // With an error code, remove_all reports a failure instead of throwing out of a destructor,
      // and the loop goes on to the next folder.
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
  void Add(const std::string& dir) { dirs_.push_back(dir); }

 private:
  pid_t owner_ = getpid();
  std::vector<std::string> dirs_;
};

TempDirs& MadeTempDirs() {
  // Built by the first MakeTempDir, so owner_ is the process that made the first folder.
  static TempDirs dirs;
  return dirs;
}

}  // namespace

FakeClock::FakeClock() { Set(1995, 7, 3, 10, 0, 0); }

LocalTime FakeClock::Now() {
  ++readings;
  return CivilFromMs(epochMs_);
}

void FakeClock::SleepMs(int64_t ms) {
  sleptMs_ += ms;
  // The clock moves before onSleep runs, so the callback sees the time after the sleep.
  Advance(ms);
  if (onSleep) onSleep();
}

std::optional<int64_t> FakeClock::MsToNextSecond() {
  if (!tellsMsToNextSecond) return std::nullopt;
  // Ranges from 1 to 1000: 250 ms into a second leaves 750, and exactly on a second leaves 1000,
  // not 0.
  return 1000 - epochMs_ % 1000;
}

// SteadyMs reads the same counter, so setting the date moves steady time too, even backwards.
void FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
  epochMs_ = (DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) *
             int64_t{1000};
}

void FakeClock::SetTimeOfDay(int hour, int minute, int second) {
  // Goes through Now, so it adds one to readings.
  const LocalTime t = Now();
  Set(t.year, t.month, t.day, hour, minute, second);
}

void FakeClock::Advance(int64_t ms) { epochMs_ += ms; }

void FakeLine::Open(int port, int, int, int, long, int handshake) {
  if (openFails) throw Fault(kFileNotFound, 0, FaultModule::kKernel, "COM1: cannot open the line");
  lastPort = port;
  lastHandshake = handshake;
  // Port 0 leaves the line closed, yet the call still counts in opens.
  open = port != 0;
  ++opens;
}

void FakeLine::Close() {
  open = false;
  ++closes;
}

void FakeLine::Flush() { incoming.clear(); }

bool FakeLine::Available() {
  // A hang-up counts even on a closed line, a lost carrier only on an open one. Bytes still queued
  // can then no longer be read.
  if (hungUp || (open && !carrier)) {
    eventPending = true;
    return false;
  }
  return open && !incoming.empty();
}

unsigned char FakeLine::Read() {
  if (!Available()) return 0;
  ++reads;
  const auto c = static_cast<unsigned char>(incoming.front());
  incoming.pop_front();
  return c;
}

Line::Run FakeLine::TakeRun(const ByteSet& bytes, size_t most) {
  Run run;
  if (!Available()) return run;
  // Stops at the first byte outside the set and leaves it queued: "aab" with only "a" in the set
  // gives count 2 and keeps "b".
  while (run.count < most && !incoming.empty() &&
         bytes[static_cast<unsigned char>(incoming.front())]) {
    run.last = static_cast<unsigned char>(incoming.front());
    incoming.pop_front();
    ++run.count;
  }
  if (run.count > 0) ++reads;
  return run;
}

void FakeLine::Send(std::string_view bytes) {
  if (hungUp) {
    eventPending = true;
    return;
  }
  if (!open) return;
  if (!carrier) {
    eventPending = true;
    return;
  }
  ++sends;
  sent.append(bytes);
}

bool FakeLine::CarrierLost() { return hungUp || (open && !carrier); }

bool FakeLine::TakeCarrierEvent() {
  // A hang-up is reported on every call; a dropped carrier only after Available, Read, TakeRun or
  // Send has met it.
  const bool pending = eventPending || hungUp;
  eventPending = false;
  return pending;
}

void FakeLine::Drain(int64_t boundMs) {
  ++drains;
  drainBoundMs = boundMs;
  if (onDrain) onDrain();
}

void FakeLine::Linger(int64_t ms) { lingeredMs += ms; }

std::string FakeConsole::PollKey() {
  if (keys.empty()) return {};
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

bool FakeConsole::RunShell() {
  ++shells;
  return shellWorks;
}

void FakeInputWait::Wait(int timeoutMs) {
  ++waits;
  timeouts.push_back(timeoutMs);
  // The test acts before time moves, so what it queues arrives at the start of the wait.
  if (onWait) onWait();
  if (countsAsSleep) {
    clock_.SleepMs(timeoutMs);
  } else {
    clock_.Advance(timeoutMs);
  }
}

FakeSession::FakeSession() {
  // The session points at members of this same object, so both must live together.
  session.errors = &errors;
  session.callerScreen = &callerScreen;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SharedPath(std::string_view relative) {
  return std::string(TARVO_SHARED_DIR) + "/" + std::string(relative);
}

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in pattern, which is why the string must be
  // writable.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  MadeTempDirs().Add(pattern);
  return pattern;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) throw std::runtime_error("getcwd failed");
  old_ = buf;
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
}

ScopedChdir::~ScopedChdir() {
  // Going on would run later tests in the wrong folder, and a destructor should not throw.
  if (chdir(old_.c_str()) != 0) std::abort();
}

}  // namespace tarvo::testing
