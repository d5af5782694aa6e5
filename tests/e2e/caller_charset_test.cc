// The caller's character set end to end: the ANSI test tells a UTF-8
// terminal from a PC's, the UTF-8 caller sees every screen of the example
// ballot cell for cell as the PC caller does, the PC caller gets the bytes of
// a door that never asks, DOOR_CHARSET wins over the test, and what a UTF-8
// caller types reaches the chat as PC text. The harness's PC terminal is also
// a host that translates the door's bytes for a UTF-8 terminal: its caller
// moves three columns at the probe and gets PC bytes, translated once.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

// The door's bytes up to its answer's wait: the blank it has always sent, or
// the probe U+2500 from column 1.
constexpr std::string_view kTodaysRequest = " \x1b[6n";
constexpr std::string_view kProbe = "\r\xE2\x94\x80\x1b[6n";
// The first screen, drawn while the terminal answers, clears the whole
// screen before anything else shows: the probe goes with it.
constexpr std::string_view kClear = "\x1b[2J";

// What comes first after the colour sequences that lead the bytes.
std::string_view PastColours(std::string_view bytes) {
  while (bytes.starts_with("\x1b[")) {
    const size_t end = bytes.find_first_not_of("0123456789;", 2);
    if (end == std::string_view::npos || bytes[end] != 'm') break;
    bytes.remove_prefix(end + 1);
  }
  return bytes;
}

// The cells in which two screens differ, in text or colour, as "row,col"
// with both sides; empty when they are the same.
std::string Differences(const VtermScreen& pc, const VtermScreen& utf8) {
  std::string out;
  int shown = 0;
  for (int row = 1; row <= pc.rows(); ++row) {
    for (int col = 1; col <= pc.cols(); ++col) {
      const VtermScreen::Cell a = pc.CellAt(row, col);
      const VtermScreen::Cell b = utf8.CellAt(row, col);
      if (a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink &&
          a.reverse == b.reverse) {
        continue;
      }
      if (++shown > 8) return out + "...\n";
      out += std::to_string(row) + "," + std::to_string(col) + ": \"" + a.text + "\" " +
             std::to_string(a.fg) + "/" + std::to_string(a.bg) + " against \"" + b.text + "\" " +
             std::to_string(b.fg) + "/" + std::to_string(b.bg) + "\n";
    }
  }
  if (pc.CursorRow() != utf8.CursorRow() || pc.CursorCol() != utf8.CursorCol()) {
    out += "the cursor\n";
  }
  return out;
}

bool Shows(DoorProcess& door, std::string_view text) {
  return door.WaitFor([&] { return door.caller().Dump().find(text) != std::string::npos; }, text);
}

DoorRun CallerRun(const BallotDir& dir, bool utf8Terminal, const char* charset = nullptr) {
  DoorRun run = MenuRun(dir);
  run.callerUtf8 = utf8Terminal;
  if (charset) run.env.emplace_back("DOOR_CHARSET", charset);
  return run;
}

// What the caller was sent after the ANSI test's own bytes.
std::string AfterTheTest(const DoorProcess& door, std::string_view testBytes) {
  const std::string& bytes = door.callerBytes();
  const size_t at = bytes.find(testBytes);
  return at == std::string::npos ? std::string() : bytes.substr(at + testBytes.size());
}

// The same caller at two doors, one on a PC terminal and one on a UTF-8
// terminal, step by step; after every step both screens must be the same.
TEST(CallerCharset, Utf8CallerSeesEveryScreenAsOnAPc) {
  BallotDir pcDir;
  BallotDir utf8Dir;
  DoorProcess pc(CallerRun(pcDir, false));
  DoorProcess utf8(CallerRun(utf8Dir, true));
  std::vector<DoorProcess*> doors = {&pc, &utf8};
  const auto step = [&](std::string_view typed, const std::function<bool(DoorProcess&)>& ready,
                        std::string_view what) {
    for (DoorProcess* door : doors) {
      if (!typed.empty()) door->CallerTypes(typed);
    }
    for (DoorProcess* door : doors) {
      if (!ready(*door)) return false;
    }
    const std::string differences = Differences(pc.caller(), utf8.caller());
    EXPECT_EQ(differences, "") << what << "\n" << pc.Describe() << utf8.Describe();
    return differences.empty();
  };
  const auto prompt = [](std::string_view text) {
    return [text](DoorProcess& door) {
      return Shows(door, text) && Shows(door, "Press <ENTER> to Continue");
    };
  };
  const auto menu = [](DoorProcess& door) { return WaitForAnswerField(door, door.caller()); };

  ASSERT_TRUE(step("", prompt("The ANSI Screen Ballot"), "the first opening screen"));
  EXPECT_TRUE(PastColours(AfterTheTest(utf8, kProbe)).starts_with(kClear));
  ASSERT_TRUE(step("\r", prompt("How it works"), "the second opening screen"));
  ASSERT_TRUE(step("\r", menu, "the menu"));
  for (int screen = 1; screen <= 10; ++screen) {
    const std::string number = std::to_string(screen);
    ASSERT_TRUE(step(number + "\r", prompt("Press <ENTER> to Continue"), "screen " + number));
    ASSERT_TRUE(step("\r", menu, "the menu after screen " + number));
  }
  ASSERT_TRUE(step(
      // The farewell ends with its line end.
      "q\r",
      [](DoorProcess& door) {
        return door.WaitFor(
            [&] {
              return door.caller().Dump().find("reloads.") != std::string::npos &&
                     door.caller().CursorCol() == 1;
            },
            "the farewell's line end");
      },
      "the closing screen and the farewell"));
  EXPECT_EQ(pc.Exit(), 0);
  EXPECT_EQ(utf8.Exit(), 0);
  EXPECT_EQ(Differences(pc.caller(), utf8.caller()), "");
  // The PC caller was sent PC bytes, the UTF-8 caller their Unicode forms.
  EXPECT_NE(pc.callerBytes().find("\xCD\xCD\xCD"), std::string::npos);
  EXPECT_EQ(AfterTheTest(utf8, kProbe).find('\xCD'), std::string::npos);
  EXPECT_NE(utf8.callerBytes().find("═══"), std::string::npos);
}

// A PC terminal moves three columns at the probe; after it, it is sent byte
// for byte what a door that is told cp437 sends after today's request.
TEST(CallerCharset, PcCallerGetsTodaysBytes) {
  std::string bytes[2];
  const char* charsets[2] = {nullptr, "cp437"};
  for (int n = 0; n < 2; ++n) {
    BallotDir dir;
    DoorProcess door(CallerRun(dir, false, charsets[n]));
    ASSERT_TRUE(ReachMenu(door));
    door.CallerTypes("3\r");
    ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
    door.CallerTypes("\r");
    ASSERT_TRUE(WaitForAnswerField(door, door.caller()));
    door.CallerTypes("q\r");
    EXPECT_EQ(door.Exit(), 0);
    bytes[n] = AfterTheTest(door, n == 0 ? std::string(kProbe) : std::string(kTodaysRequest));
  }
  EXPECT_EQ(bytes[0].size(), bytes[1].size());
  EXPECT_TRUE(bytes[0] == bytes[1]);
  EXPECT_NE(bytes[0].find("\xC9\xCD\xCD"), std::string::npos);
}

struct Forced {
  const char* name;
  bool utf8Terminal = false;
  const char* charset = nullptr;
  bool sentUtf8 = false;
};

void PrintTo(const Forced& f, std::ostream* os) { *os << f.name; }

class CallerCharsetForced : public ::testing::TestWithParam<Forced> {};

// The sysop's setting wins: the door asks as it always has, without the probe,
// and sends as told whatever the terminal would have said.
TEST_P(CallerCharsetForced, TheSettingWinsOverTheTest) {
  const Forced& f = GetParam();
  BallotDir dir;
  DoorProcess door(CallerRun(dir, f.utf8Terminal, f.charset));
  ASSERT_TRUE(Shows(door, "Press <ENTER> to Continue"));
  EXPECT_EQ(door.callerBytes().find(kProbe), std::string::npos);
  const std::string after = AfterTheTest(door, kTodaysRequest);
  EXPECT_EQ(after.find("═══") != std::string::npos, f.sentUtf8);
  EXPECT_EQ(after.find("\xCD\xCD\xCD") != std::string::npos, !f.sentUtf8);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, CallerCharsetForced,
                         ::testing::Values(Forced{.name = "Cp437ToAUtf8Terminal",
                                                  .utf8Terminal = true,
                                                  .charset = "cp437"},
                                           Forced{.name = "Utf8ToAPcTerminal",
                                                  .utf8Terminal = false,
                                                  .charset = "UTF-8",
                                                  .sentUtf8 = true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real telnet client over TCP in a UTF-8 terminal: the box drawing and the
// shades arrive as the PC shows them, and the menu works as on a PC.
TEST(CallerCharset, TelnetClientInAUtf8Terminal) {
  BallotDir dir;
  TelnetCaller telnet;
  DoorRun run = CallerRun(dir, true);
  constexpr int kSocketFd = 5;
  run.handedFds = {{telnet.hostSocket(), kSocketFd}};
  run.callerFd = telnet.terminal();
  run.env.emplace_back("DOOR_COM1", "fd:" + std::to_string(kSocketFd));
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  EXPECT_NE(door.caller().Dump().find("╔═══"), std::string::npos) << door.Describe();
  door.CallerTypes("1\r");
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  EXPECT_NE(door.caller().Dump().find("░░"), std::string::npos) << door.Describe();
  EXPECT_NE(door.caller().Dump().find("▒▒"), std::string::npos) << door.Describe();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// A UTF-8 caller types é and € in the chat: é has a PC glyph and shows on
// both screens, € has none and is dropped.
TEST(CallerCharset, Utf8CallersTypingReachesTheChat) {
  BallotDir dir;
  DoorProcess door(CallerRun(dir, true));
  ASSERT_TRUE(ReachMenu(door));
  // The operator's status bar names the caller's character set.
  EXPECT_TRUE(door.WaitFor([&] { return door.console().Text(25, 55, 5) == "UTF-8"; },
                           "UTF-8 on the status bar"));
  door.OperatorTypes(xterm::kF10);
  ASSERT_TRUE(door.WaitForCaller("Sysop CHAT active at"));
  door.CallerTypes("caf\xC3\xA9 \xE2\x82\xAC!\r");
  ASSERT_TRUE(door.WaitForConsole("café !"));
  EXPECT_TRUE(door.WaitForCaller("café !"));
  door.OperatorTypes("\x1b");
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

}  // namespace
}  // namespace tarvo::testing
