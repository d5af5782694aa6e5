// Nothing holds a node once the caller or the host wants it back: an
// operator's terminal that stops taking output, a hang-up in a fixed wait
// with the caller's type-ahead unread, the idle window of the line, a local
// run whose console terminal closes, and the sysop's list asked during a
// fixed wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "e2e/console_client.h"
#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"
#include "support/fakes.h"
#include "support/pty_pair.h"

namespace tarvo::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kGoneWithin{1000};

ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// How a call is ended.
enum class Ending { kSigterm, kSighup, kHangUp };

void End(DoorProcess& door, Ending ending) {
  switch (ending) {
    case Ending::kSigterm:
      return door.Signal(SIGTERM);
    case Ending::kSighup:
      return door.Signal(SIGHUP);
    case Ending::kHangUp:
      return door.HangUp();
  }
}

// The door is gone within a second of the end, exit code 0, the drop file
// written back (the writer replaces the file whole).
void ExpectGoneSoon(DoorProcess& door, const BallotDir& dir, ino_t dropFileBefore) {
  const auto ended = steady_clock::now();
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_LT(steady_clock::now() - ended, kGoneWithin);
  EXPECT_NE(Inode(dir.File("DOOR.SYS")), dropFileBefore);
}

// The first opening screen far larger than a terminal's buffers, in one
// piece (it saves the cursor early, so it is not shown page by page).
std::string HugeScreen() {
  std::string screen = "\x1b[s";
  for (int i = 0; i < 3000; ++i)
    screen += "line " + std::to_string(i) + std::string(70, 'x') + "\r\n";
  return screen;
}

enum class Stall { kUnread, kXoff };

struct StalledConsoleCase {
  const char* name;
  Stall stall;
  // How the call ends; none: the console is read again first.
  std::optional<Ending> ending;
};

void PrintTo(const StalledConsoleCase& c, std::ostream* out) { *out << c.name; }

class StalledConsole : public ::testing::TestWithParam<StalledConsoleCase> {};

// The operator's terminal stops taking output from the start: the caller is
// served all the same, every ending ends the door at once, and a terminal
// that reads again is shown the caller's screen as it stands.
TEST_P(StalledConsole, NeverHoldsTheCaller) {
  const StalledConsoleCase& c = GetParam();
  BallotDir dir;
  dir.Write("tarvo1.dat", HugeScreen());
  const ino_t before = Inode(dir.File("DOOR.SYS"));
  DoorRun run = dir.Run();
  run.fakeTime = "@2026-01-05 10:00:00 x10";  // the door's pauses pass fast
  DoorProcess door(run);
  if (c.stall == Stall::kUnread) {
    door.StopReadingConsole();
  } else {
    door.HoldConsoleOutput(true);
  }
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("How it works"));
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("Enter your selection"));
  EXPECT_EQ(door.console().Dump().find("Enter your selection"), std::string::npos);
  if (c.ending) {
    End(door, *c.ending);
    ExpectGoneSoon(door, dir, before);
    EXPECT_TRUE(SameSettings(door.ConsoleSettings(), door.consoleAtStart()));
    return;
  }
  if (c.stall == Stall::kUnread) {
    door.ReadConsoleAgain();
  } else {
    door.HoldConsoleOutput(false);
  }
  // The caller's rows, drawn whole (the bars below them are the operator's).
  EXPECT_TRUE(door.WaitFor(
      [&] {
        for (int row = 1; row <= 23; ++row) {
          if (door.console().Text(row, 1, 80) != door.caller().Text(row, 1, 80)) return false;
        }
        return true;
      },
      "the caller's screen on the console"));
  EXPECT_NE(door.console().Dump().find("Enter your selection"), std::string::npos);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, StalledConsole,
    ::testing::Values(
        StalledConsoleCase{
            .name = "UnreadSigterm", .stall = Stall::kUnread, .ending = Ending::kSigterm},
        StalledConsoleCase{
            .name = "UnreadSighup", .stall = Stall::kUnread, .ending = Ending::kSighup},
        StalledConsoleCase{
            .name = "UnreadHangUp", .stall = Stall::kUnread, .ending = Ending::kHangUp},
        StalledConsoleCase{
            .name = "UnreadThenRead", .stall = Stall::kUnread, .ending = std::nullopt},
        StalledConsoleCase{
            .name = "XoffSigterm", .stall = Stall::kXoff, .ending = Ending::kSigterm},
        StalledConsoleCase{.name = "XoffSighup", .stall = Stall::kXoff, .ending = Ending::kSighup},
        StalledConsoleCase{.name = "XoffHangUp", .stall = Stall::kXoff, .ending = Ending::kHangUp},
        StalledConsoleCase{.name = "XoffThenXon", .stall = Stall::kXoff, .ending = std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller's line, as each kind of host gives it.
struct LineCase {
  const char* name;
  HostLine line;
  const char* variable;  // names the line, unless the harness does
  const char* value;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

void GiveTheLine(DoorRun& run, const LineCase& c, std::optional<SocketLine>& socket) {
  GiveLine(run, c.line, socket, 3);
  if (c.variable != nullptr) run.env.emplace_back(c.variable, c.value);
}

constexpr LineCase kPty{
    .name = "Pty", .line = HostLine::kSerialPty, .variable = nullptr, .value = nullptr};
constexpr LineCase kSocket{
    .name = "Socket", .line = HostLine::kSocketPair, .variable = "DOOR_SOCKET_FD", .value = "3"};
constexpr LineCase kStdioPty{
    .name = "Stdio", .line = HostLine::kStdioPty, .variable = "DOOR_LINE", .value = "stdio"};
constexpr LineCase kPipes{
    .name = "Pipes", .line = HostLine::kStdioPipes, .variable = "DOOR_LINE", .value = "stdio"};

class TypeAheadAtTheHangUp : public ::testing::TestWithParam<LineCase> {};

// The caller types 4 KB ahead during the three seconds of "Thank you for
// Voting!" and hangs up: more than the line reads while flow control holds
// it, so the end of file is never read. The door sees the hang-up all the
// same and ends within a second, the vote and the drop file kept.
TEST_P(TypeAheadAtTheHangUp, EndsTheFixedWait) {
  BallotDir dir;
  const ino_t before = Inode(dir.File("DOOR.SYS"));
  DoorRun run = dir.Run();
  std::optional<SocketLine> socket;
  GiveTheLine(run, GetParam(), socket);
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("v\r");
  ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  door.CallerTypes(std::string(4096, 'x'));
  door.HangUp();
  ExpectGoneSoon(door, dir, before);
  EXPECT_EQ(dir.Read("voters.dat"), "Demo Caller\r\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, TypeAheadAtTheHangUp, ::testing::Values(kPty, kSocket, kPipes),
                         [](const auto& info) { return std::string(info.param.name); });

// A moment of the idle window, in seconds since the last key.
struct WindowCase {
  const char* name;
  LineCase line;
  double idle;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

// The clock's time of day so many seconds after 10:00:00.
std::string After(double seconds) {
  const int whole = static_cast<int>(seconds);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%02d:%02d:%02d.%03d", 10 + whole / 3600, whole / 60 % 60,
                whole % 60, static_cast<int>((seconds - whole) * 1000 + 0.5));
  return text.data();
}

class IdleWindow : public ::testing::TestWithParam<WindowCase> {
 protected:
  // Types a key at the menu's answer on a clock set to the given moment, and
  // how long its echo took; the key is wiped again.
  milliseconds EchoAt(double seconds) {
    clock_.Set(After(seconds));
    const auto typed = steady_clock::now();
    door_->CallerTypes("1");
    const bool echoed = door_->WaitFor(
        [&] { return door_->caller().Text(kAnswerRow, kAnswerCol, 1) == "1"; }, "the echo");
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - typed);
    door_->CallerTypes("\b");
    EXPECT_TRUE(door_->WaitFor(
        [&] { return door_->caller().Text(kAnswerRow, kAnswerCol, 1) == " "; }, "the wipe"));
    return echoed ? took : milliseconds::max();
  }

  BallotDir dir_;
  // Real time: the line's re-opening would pause for the whole two seconds.
  SteppedClock clock_{dir_.path(), "x1"};
  std::unique_ptr<DoorProcess> door_;
};

// A line without a port is neither closed nor paused in the window: a key
// echoes as promptly as at any other moment, and a hang-up ends the door.
TEST_P(IdleWindow, EchoesAndHangsUpAsAtAnyOtherMoment) {
  const WindowCase& c = GetParam();
  const ino_t before = Inode(dir_.File("DOOR.SYS"));
  DoorRun run = dir_.Run();
  clock_.Steer(run);
  std::optional<SocketLine> socket;
  GiveTheLine(run, c.line, socket);
  door_ = std::make_unique<DoorProcess>(run);
  ASSERT_TRUE(ReachMenu(*door_));
  const milliseconds usual = EchoAt(5);
  const milliseconds inWindow = EchoAt(5 + c.idle);
  // Twice the usual time, but never less than a loaded machine may take.
  EXPECT_LE(inWindow, std::max(2 * usual, milliseconds(250))) << "usual " << usual.count() << " ms";
  // The wipe was the last key: the window again from there.
  clock_.Set(After(5 + 2 * c.idle));
  door_->HangUp();
  ExpectGoneSoon(*door_, dir_, before);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, IdleWindow,
    ::testing::Values(WindowCase{.name = "Pty50s6", .line = kPty, .idle = 50.6},
                      WindowCase{.name = "Pty51s7", .line = kPty, .idle = 51.7},
                      WindowCase{.name = "Pty110s8", .line = kPty, .idle = 110.8},
                      WindowCase{.name = "Socket50s6", .line = kSocket, .idle = 50.6},
                      WindowCase{.name = "Socket51s7", .line = kSocket, .idle = 51.7},
                      WindowCase{.name = "Socket110s8", .line = kSocket, .idle = 110.8},
                      WindowCase{.name = "Stdio50s6", .line = kStdioPty, .idle = 50.6},
                      WindowCase{.name = "Stdio51s7", .line = kStdioPty, .idle = 51.7},
                      WindowCase{.name = "Stdio110s8", .line = kStdioPty, .idle = 110.8}),
    [](const auto& info) { return std::string(info.param.name); });

// A local run on a console terminal named by its path: the console is the
// caller, and its terminal closing ends the call as a lost carrier does.
TEST(LocalRun, ANamedConsoleThatClosesEndsTheCall) {
  DoorSysCaller local;
  local.port = "COM0:";
  BallotDir dir(local);
  const ino_t before = Inode(dir.File("DOOR.SYS"));
  PtyPair console;
  DoorRun run = dir.Run();
  run.env.emplace_back("DOOR_CONSOLE", console.slavePath);
  DoorProcess door(run);
  VtermScreen screen;
  std::string shown;
  ASSERT_TRUE(door.WaitFor(
      [&] {
        std::array<char, 4096> buffer{};
        for (ssize_t n; (n = read(console.master, buffer.data(), buffer.size())) > 0;) {
          shown.append(buffer.data(), static_cast<size_t>(n));
          screen.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
        }
        return screen.Dump().find("Press <ENTER> to Continue") != std::string::npos;
      },
      "the first screen on the named console"));
  console.CloseMaster();
  ExpectGoneSoon(door, dir, before);
  EXPECT_EQ(shown.find("Thank you for using"), std::string::npos);
}

// A host that runs the door on pipes, with a console socket in folder.
DoorRun ListedNode(const BallotDir& dir, const std::string& folder) {
  DoorRun run = dir.Run();
  run.lineOnStdio = true;
  run.linePipes = true;
  run.env.emplace_back("DOOR_LINE", "stdio");
  GiveSocketConsole(run, folder);
  return run;
}

bool Listed(DoorProcess& door, const std::string& folder) {
  ConsoleClient list({"--list", folder});
  EXPECT_EQ(list.Exit(door), 0);
  const bool shown = list.screen().Dump().find("   1  Demo Caller") != std::string::npos;
  EXPECT_TRUE(shown) << list.screen().Dump();
  return shown;
}

// The sysop lists the nodes while the caller's node pauses three seconds
// after a vote: the node answers within the client's patience.
TEST(ConsoleList, ShowsANodeInAFixedWait) {
  BallotDir dir;
  const std::string folder = MakeTempDir();
  DoorProcess door(ListedNode(dir, folder));
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("v\r");
  ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  EXPECT_TRUE(Listed(door, folder));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// The same while the door waits to send to a caller who has stopped
// reading, and the door still ends at once when the host asks.
TEST(ConsoleList, ShowsANodeWaitingForASlowCaller) {
  BallotDir dir;
  dir.Write("screen10.ans", HugeScreen());
  const std::string folder = MakeTempDir();
  DoorProcess door(ListedNode(dir, folder));
  ASSERT_TRUE(ReachMenu(door));
  door.StopReadingCaller();
  door.CallerTypes("10\r");
  ASSERT_TRUE(door.WaitFor([&] { return door.CallerUnread() >= 32 * 1024; }, "the pipe full"));
  EXPECT_TRUE(Listed(door, folder));
  door.Signal(SIGTERM);
  const auto signalled = steady_clock::now();
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_LT(steady_clock::now() - signalled, kGoneWithin);
}

}  // namespace
}  // namespace tarvo::testing
