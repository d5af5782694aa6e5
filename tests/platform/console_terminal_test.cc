// The real console over a pseudo-terminal pair: the test plays the operator's
// terminal on the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/posix_console.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "support/pty_pair.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

// The operator's terminal on the master side.
struct Pty : testing::PtyPair {
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the console wrote, read until it holds want or the time is up.
  std::string ReadUntil(std::string_view want,
                        std::chrono::milliseconds patience = std::chrono::seconds(5)) const {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + patience;
    while (got.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Everything the console writes within the time.
  std::string ReadFor(std::chrono::milliseconds patience) const {
    return ReadUntil(std::string_view("\0never", 6), patience);
  }
};

using testing::SameSettings;

// The key the console gives once the terminal's bytes have had time to come.
std::string NextKey(PosixConsole& console) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    std::string key = console.PollKey();
    if (!key.empty() || std::chrono::steady_clock::now() > end) return key;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

TEST(ConsoleTerminal, RawWhileHeldAndAsFoundAfterwards) {
  Pty pty;
  const termios before = pty.Settings();
  {
    PosixConsole console(pty.slave, pty.slave, false, false);
    const termios held = pty.Settings();
    EXPECT_EQ(held.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(held.c_iflag & (ICRNL | INLCR | IGNCR | IXON), 0u);
    EXPECT_EQ(held.c_oflag & OPOST, 0u);
  }
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

TEST(ConsoleTerminal, KeysAsTheTerminalSendsThem) {
  Pty pty;
  PosixConsole console(pty.slave, pty.slave, false, false);
  EXPECT_EQ(console.PollKey(), "");
  // Enter stays CR, Ctrl-C is a key and no signal, nothing is echoed.
  pty.Type("a\r\x03");
  EXPECT_EQ(NextKey(console), "a");
  EXPECT_EQ(NextKey(console), "\r");
  EXPECT_EQ(NextKey(console), "\x03");
  pty.Type("\x1bOP\x1b[1;5A\x7f");
  EXPECT_EQ(NextKey(console), Extended(59));
  EXPECT_EQ(NextKey(console), Extended(72));
  EXPECT_EQ(NextKey(console), "\b");
  pty.Type("\x1b[");
  EXPECT_EQ(console.PollKey(), "");
  pty.Type("15~");
  EXPECT_EQ(NextKey(console), Extended(63));
  pty.Type("\x1b");
  EXPECT_EQ(NextKey(console), "\x1b");
  // Nothing was echoed.
  EXPECT_EQ(pty.ReadFor(std::chrono::milliseconds(100)), "");
}

// A lone ESC is held in case a sequence follows; the input wait comes back
// for it, so that it counts as a key (and ends a chat) about when it was
// pressed, however long the door meant to sleep.
TEST(ConsoleTerminal, TheInputWaitComesBackForAHeldEscape) {
  Pty pty;
  PosixConsole console(pty.slave, pty.slave, false, false);
  CallerRecord caller;
  PosixLine line(caller);  // never opened: the door waits for its operator only
  PollInputWait wait(line, console);
  pty.Type("\x1b");
  wait.Wait(5000);
  EXPECT_EQ(console.PollKey(), "") << "held: a sequence may follow";
  const auto start = std::chrono::steady_clock::now();
  wait.Wait(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(console.PollKey(), "\x1b");
}

TEST(ConsoleTerminal, UnreadKeysKeepTheInputDescriptorReady) {
  Pty pty;
  PosixConsole console(pty.slave, pty.slave, false, false);
  pty.Type("xy");
  EXPECT_EQ(NextKey(console), "x");
  pollfd p{console.InputFd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 1);
  EXPECT_EQ(console.PollKey(), "y");
}

TEST(ConsoleTerminal, OutputUnchangedOrAsUtf8) {
  Pty pty;
  {
    PosixConsole console(pty.slave, pty.slave, false, false);
    console.Write("a\nb\xb0\r\n");
    EXPECT_EQ(pty.ReadUntil("\r\n"), "a\nb\xb0\r\n");
  }
  pty.ReadUntil("\x1b[?25h");
  PosixConsole console(pty.slave, pty.slave, false, true);
  console.Write("\x1b[1;31m\xb0\xdb\x18");
  console.MoveCursor(25, 1);
  console.Write("end");
  testing::VtermScreen screen;
  screen.Feed(pty.ReadUntil("end"));
  EXPECT_EQ(screen.Text(1, 1, 3), "░█↑");
  EXPECT_EQ(screen.CellAt(1, 1).fg, 12);
  EXPECT_EQ(screen.Text(25, 1, 3), "end");
}

TEST(ConsoleTerminal, LeavesTheScreenAsTheOperatorHadIt) {
  Pty pty;
  testing::VtermScreen screen;
  {
    PosixConsole console(pty.slave, pty.slave, false, false);
    console.SetScrollRegion(1, 23);
    console.SetColor(0, 7);
    console.ShowCursor(false);
    console.MoveCursor(10, 5);
  }
  screen.Feed(pty.ReadUntil("\x1b[?25h"));
  EXPECT_EQ(screen.CursorRow(), 10);
  EXPECT_EQ(screen.CursorCol(), 5);
  // The whole screen scrolls again, in the default colours.
  screen.Feed("\x1b[25;1Hx\r\n");
  EXPECT_EQ(screen.Text(24, 1, 1), "x");
  EXPECT_EQ(screen.CellAt(24, 1).bg, 0);
}

TEST(ConsoleTerminal, RefusesTheCallersTerminalOnly) {
  Pty pty;
  Pty other;
  const termios before = pty.Settings();
  {
    PosixConsole console(pty.slave, pty.slave, false, false);
    console.RefuseIfSameTerminal(other.slave, other.slave);
    EXPECT_TRUE(console.Present());
    const int sameTerminal = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    console.RefuseIfSameTerminal(sameTerminal, sameTerminal);
    close(sameTerminal);
    EXPECT_FALSE(console.Present());
    EXPECT_EQ(console.InputFd(), -1);
    pty.Type("k");
    EXPECT_EQ(console.PollKey(), "");
    console.Write("for the operator");
    EXPECT_EQ(pty.ReadFor(std::chrono::milliseconds(100)), "");
  }
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

TEST(ConsoleTerminal, AHungUpTerminalGivesNoMoreKeys) {
  Pty pty;
  PosixConsole console(pty.slave, pty.slave, false, false);
  pty.CloseMaster();
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_FALSE(console.Present());
  EXPECT_TRUE(console.HungUp());
  EXPECT_EQ(console.InputFd(), -1);
  console.Write("nobody reads this");
}

// A terminal that takes nothing (output stopped as XOFF stops it) costs the
// door one short wait, not one per write; once it takes output again it is
// drawn the screen as it stands, and the stream goes on from there in the
// scrolling region and the colours it had set.
TEST(ConsoleTerminal, AHeldTerminalIsLeftBehindAndDrawnWholeWhenItTakesOutputAgain) {
  Pty pty;
  PosixConsole console(pty.slave, pty.slave, false, true);
  console.SetScrollRegion(1, 23);
  console.MoveCursor(24, 1);
  console.Write("bar");
  pty.ReadUntil("bar");
  ASSERT_EQ(tcflow(pty.slave, TCOOFF), 0);
  std::string stream;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    const std::string line = "\x1b[" + std::to_string(i % 23 + 1) + ";1Hline " + std::to_string(i);
    console.Write(line);
    stream += line;
  }
  console.Write("\x1b[23;1H\x1b[1;33;44mpen");
  const auto held = std::chrono::steady_clock::now() - start;
  EXPECT_LT(held, std::chrono::milliseconds(10 * PosixConsole::kStallMs));
  EXPECT_TRUE(console.Present());

  ASSERT_EQ(tcflow(pty.slave, TCOON), 0);
  console.Tend();
  console.Write("\r\nnext");
  // The terminal had the bar before it stopped; the rest is drawn for it.
  testing::VtermScreen screen;
  screen.Feed("\x1b[24;1Hbar");
  screen.Feed(pty.ReadUntil("next"));
  testing::VtermScreen whole;
  whole.Feed("\x1b[1;23r\x1b[24;1Hbar" + stream + "\x1b[23;1H\x1b[1;33;44mpen\r\nnext");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.Text(row, 1, 80), whole.Text(row, 1, 80)) << "row " << row;
  }
  EXPECT_EQ(screen.Text(23, 1, 4), "next");
  EXPECT_EQ(screen.CellAt(23, 1).fg, 14);
  EXPECT_EQ(screen.CellAt(23, 1).bg, 1);
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorCol(), 5);
}

TEST(ConsoleTerminal, NoConsole) {
  PosixConsole console;
  EXPECT_FALSE(console.Present());
  EXPECT_EQ(console.InputFd(), -1);
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_FALSE(console.RunShell());
  console.Write("dropped");
}

// Runs the shell on the pty; the script is typed once it prompts for input.
class ConsoleShell : public ::testing::Test {
 protected:
  void SetUp() override {
    oldShell_ = getenv("SHELL") ? getenv("SHELL") : "";
    oldInt_ = signal(SIGINT, SIG_IGN);
    oldQuit_ = signal(SIGQUIT, SIG_IGN);
  }
  void TearDown() override {
    setenv("SHELL", oldShell_.c_str(), 1);
    signal(SIGINT, oldInt_);
    signal(SIGQUIT, oldQuit_);
  }
  // The shell's output for the script until it shows last, and what
  // RunShell answered.
  std::string RunShell(PosixConsole& console, const std::string& script, std::string_view last,
                       bool& started) {
    std::string seen;
    std::thread operatorSide([&] {
      pty_.Type(script);
      seen = pty_.ReadUntil(last);
    });
    started = console.RunShell();
    operatorSide.join();
    return seen;
  }
  Pty pty_;

 private:
  std::string oldShell_;
  sighandler_t oldInt_{};
  sighandler_t oldQuit_{};
};

TEST_F(ConsoleShell, RunsInTheNormalModeWithDefaultSignalsAndRawAfter) {
  const termios before = pty_.Settings();
  PosixConsole console(pty_.slave, pty_.slave, false, false);
  setenv("SHELL", "/bin/sh", 1);
  bool started = false;
  // The answers are computed by the shell, so an echo of the script never
  // matches them. SigIgn of a command it runs: SIGINT is bit 1, SIGQUIT bit 2.
  const std::string seen = RunShell(console,
                                    "stty -a | grep -q ' icanon ' && echo CANON-$((1+1)); "
                                    "echo IGN$((0))=$(grep SigIgn /proc/self/status | cut -f2); "
                                    "echo SHELL-$((40+2))-DONE; exit\n",
                                    "SHELL-42-DONE", started);
  EXPECT_TRUE(started);
  EXPECT_NE(seen.find("CANON-2"), std::string::npos) << seen;
  const size_t ign = seen.find("IGN0=");
  ASSERT_NE(ign, std::string::npos) << seen;
  const unsigned long mask = std::strtoul(seen.c_str() + ign + 5, nullptr, 16);
  EXPECT_EQ(mask & 0x6, 0u) << seen;
  EXPECT_NE(seen.find("SHELL-42-DONE"), std::string::npos) << seen;
  EXPECT_EQ(pty_.Settings().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_FALSE(SameSettings(pty_.Settings(), before));
}

TEST_F(ConsoleShell, FallsBackToBinShWhenShellIsMissing) {
  PosixConsole console(pty_.slave, pty_.slave, false, false);
  setenv("SHELL", "/nonexistent/shell", 1);
  bool started = false;
  const std::string seen =
      RunShell(console, "echo SHELL-$((1+1))-DONE; exit\n", "SHELL-2-DONE", started);
  EXPECT_TRUE(started);
  EXPECT_NE(seen.find("SHELL-2-DONE"), std::string::npos) << seen;
}

}  // namespace
}  // namespace tarvo
