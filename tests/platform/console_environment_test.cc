// Which console the environment gives, the locale test, and the real clock.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "support/pty_pair.h"
#include "support/scoped_env.h"

namespace tarvo {
namespace {

TEST(ConsoleEnvironment, NoneMeansNoConsole) {
  testing::ScopedEnv env("DOOR_CONSOLE", "none");
  // Called without arguments, FromEnvironment looks at the process's own environment, so the
  // variable has to be in place before this line.
  PosixConsole console = PosixConsole::FromEnvironment();
  EXPECT_FALSE(console.Present());
}

TEST(ConsoleEnvironment, ANamedTerminal) {
  testing::PtyPair pty;
  testing::ScopedEnv env("DOOR_CONSOLE", pty.slavePath.c_str());
  PosixConsole console = PosixConsole::FromEnvironment();
  ASSERT_TRUE(console.Present());
  console.Write("hello");
  // The poll bounds the wait to two seconds, so a console that writes nothing fails the test here;
  // the read below would otherwise block.
  pollfd ready{pty.master, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1);
  char buffer[16] = {};
  // A count of exactly 5 also shows that nothing was written ahead of the text. The zeroed buffer
  // supplies the NUL that ends the string compared next.
  EXPECT_EQ(read(pty.master, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer), "hello");
}

TEST(ConsoleEnvironment, ANameThatIsNoTerminalMeansNoConsole) {
  // The first path cannot be opened at all, while the second opens but is not a terminal; both
  // have to end without a console.
  for (const char* name : {"/nonexistent/tty", "/dev/null"}) {
    testing::ScopedEnv env("DOOR_CONSOLE", name);
    ::testing::internal::CaptureStderr();
    // The console is made while stderr is captured, because the complaint is written during this
    // call.
    PosixConsole console = PosixConsole::FromEnvironment();
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(console.Present()) << name;
    EXPECT_NE(message.find(name), std::string::npos) << message;
  }
}

// The value is copied into the returned function, which may therefore outlive the argument. Any
// other name comes back as unset, and the process's real environment is neither read nor changed.
EnvLookup ConsoleNamed(const std::string& value) {
  return [value](const std::string& name) -> std::optional<std::string> {
    if (name == "DOOR_CONSOLE") return value;
    return std::nullopt;
  };
}

// In a child process of its own session, whose controlling terminal is a
// fresh pseudo-terminal when asked; the exit code counts the failed checks.
void InOwnSession(bool withTerminal, const std::function<int(const testing::PtyPair&)>& body) {
  // The child calls setsid first, because only a session leader without a controlling terminal can
  // take one with TIOCSCTTY. It also cuts the child off from the test runner's own terminal. The
  // empty pattern accepts any stderr text, so the verdict rests on the exit code alone: 0 passes,
  // and a count of failures does not.
  EXPECT_EXIT(
      {
        testing::PtyPair pty;
        setsid();
        if (withTerminal) ioctl(pty.slave, TIOCSCTTY, 0);
        _exit(body(pty));
      },
      ::testing::ExitedWithCode(0), "");
}

// Returns 1 for a failed check so that callers can add the results up into the exit code.
// Expectations recorded by the test framework inside the child would not reach the parent.
int Failed(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", what.c_str());
  return ok ? 0 : 1;
}

// However the console's terminal is named, the caller's line on it takes it
// away: /dev/tty is the controlling terminal, whatever its own device number.
TEST(ConsoleEnvironment, EveryNameOfTheCallersTerminalIsRefused) {
  InOwnSession(true, [](const testing::PtyPair& pty) {
    int failures = 0;
    for (const std::string& value : {std::string("tty"), std::string("/dev/tty"), pty.slavePath}) {
      // Declared before the console because the callback keeps a reference to it and is called
      // again later, from RefuseIfSameTerminal.
      std::vector<std::string> logged;
      PosixConsole console = PosixConsole::FromEnvironment(
          [&](const std::string& why) { logged.push_back(why); }, ConsoleNamed(value));
      failures += Failed(console.Present(), value + " opens");
      testing::PtyPair other;
      // A second, unrelated pseudo-terminal serves as the control: the console must stay and
      // nothing may be logged, or the refusal below would prove little.
      console.RefuseIfSameTerminal(other.slave, other.slave);
      failures += Failed(console.Present() && logged.empty(), value + " kept beside another line");
      // Only the second descriptor is the console's terminal here, which shows that one match of
      // the two is enough to refuse.
      console.RefuseIfSameTerminal(STDIN_FILENO, pty.slave);
      failures += Failed(!console.Present(), value + " refused");
      failures +=
          Failed(logged.size() == 1 && logged[0] == "DOOR_CONSOLE=" + value +
                                                        ": the same terminal as the caller's line; "
                                                        "running without a local console",
                 value + " logged once");
    }
    return failures;
  });
}

TEST(ConsoleEnvironment, TtyWithoutAControllingTerminalIsNoConsole) {
  InOwnSession(false, [](const testing::PtyPair&) {
    std::vector<std::string> logged;
    PosixConsole console = PosixConsole::FromEnvironment(
        [&](const std::string& why) { logged.push_back(why); }, ConsoleNamed("tty"));
    // Both checks run whatever the first gives, since their results are added, not joined with a
    // logical operator.
    return Failed(!console.Present(), "no console") +
           Failed(logged.size() == 1 && logged[0].starts_with("DOOR_CONSOLE=tty: the door has no "
                                                              "controlling terminal"),
                  "logged");
  });
}

TEST(ConsoleEnvironment, AValueThatNamesNoTerminalIsReported) {
  std::vector<std::string> logged;
  ::testing::internal::CaptureStderr();
  PosixConsole console = PosixConsole::FromEnvironment(
      [&](const std::string& why) { logged.push_back(why); }, ConsoleNamed("yes"));
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(console.Present());
  // This has to stop the test on failure, as the lines below read logged[0].
  ASSERT_EQ(logged.size(), 1u);
  // The same reason goes to the callback and to stderr, where it gains the "tarvo: " prefix and a
  // newline.
  EXPECT_EQ(message, "tarvo: " + logged[0] + "\n");
  EXPECT_NE(logged[0].find("DOOR_CONSOLE=yes"), std::string::npos) << logged[0];
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides alone. With "C",
// "C.UTF-8" and "en_US.UTF-8" the answer is false because LC_ALL wins; with two empty strings and
// "de_DE.UTF-8" it falls through to LANG and is true. Both spellings, "UTF-8" and "utf8", count.
TEST(ConsoleEnvironment, Utf8Locale) {
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},     {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "fi_FI.utf8", true}, {nullptr, nullptr, "C", false},
      {nullptr, "C.UTF-8", "C", true},        {"C", "C.UTF-8", "en_US.UTF-8", false},
      {"", "", "de_DE.UTF-8", true},          {nullptr, "POSIX", "en_US.UTF-8", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Locale(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(SystemClock, TheLocalTimeOfDay) {
  SystemClock clock;
  // Read before the clock under test, so that the clock can only be level or ahead: the difference
  // checked below is 0, or 1 when a second ticks over in between.
  const time_t before = time(nullptr);
  const LocalTime now = clock.Now();
  tm expected{};
  localtime_r(&before, &expected);
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_EQ(now.day, expected.tm_mday);
  const int seconds = now.hour * 3600 + now.minute * 60 + now.second;
  const int expectedSeconds = expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec;
  EXPECT_LE(seconds - expectedSeconds, 1);
  EXPECT_GE(seconds - expectedSeconds, 0);
}

}  // namespace
}  // namespace tarvo
