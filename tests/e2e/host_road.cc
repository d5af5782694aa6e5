// Each step waits for the screen it needs before typing, so the road runs
// the same on a loaded machine.
#include "e2e/host_road.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

bool Shows(VtermScreen& screen, std::string_view text) {
  return screen.Dump().find(text) != std::string::npos;
}

// The door's whole echo of the key is the key itself: a line that echoed as
// well would show it twice. The line's own echo comes at once, so it is in
// before the door's, which ends with the colour reset.
void TypeEchoedKey(DoorProcess& door, char key) {
  ASSERT_TRUE(WaitForAnswerField(door, door.caller()));
  // Marks where the answer to the key begins, so it is taken once the field is up and before the
  // key is typed; earlier output would otherwise count as echo.
  const size_t before = door.callerBytes().size();
  door.CallerTypes(std::string(1, key));
  const std::string echo = std::string(1, key) + "\x1b[0m";
  ASSERT_TRUE(
      door.WaitFor([&] { return door.callerBytes().find(echo, before) != std::string::npos; },
                   "the echo of " + std::string(1, key)));
  EXPECT_EQ(PlainText(door.callerBytes().substr(before)), std::string(1, key));
}

void AnswerAtTheMenu(DoorProcess& door, char key) {
  TypeEchoedKey(door, key);
  door.CallerTypes("\r");
}

// The lines of text that end in CR LF, and what follows the last.
std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = text.find("\r\n", at);
    // Without a further CR LF, end is npos and substr takes the rest. Text ending in CR LF so
    // yields an empty last piece: "a", CR LF, "b", CR LF gives "a", "b" and "", and empty text
    // gives one empty piece.
    lines.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return lines;
    at = end + 2;
  }
}

}  // namespace

DoorRun FastRun(const BallotDir& dir) {
  DoorRun run = dir.Run();
  run.fakeTime = "@2026-01-05 10:00:00 x10";
  return run;
}

// A serial line leaves the run and socket as they are. Pipes fall through to the settings shared
// by both standard-input lines. The socket kinds replace whatever socket held, and the run refers
// to its two ends, so socket has to outlive the door.
void GiveLine(DoorRun& run, HostLine line, std::optional<SocketLine>& socket, int fd) {
  switch (line) {
    case HostLine::kSerialPty:
      return;
    case HostLine::kStdioPipes:
      run.linePipes = true;
      [[fallthrough]];
    case HostLine::kStdioPty:
      run.lineOnStdio = true;
      run.unset = {"DOOR_COM1"};
      return;
    case HostLine::kSocketPair:
    case HostLine::kLoopback:
      socket.emplace(line == HostLine::kLoopback ? SocketKind::kLoopback : SocketKind::kPair);
      run.handedFds = {{socket->host, fd}};
      run.callerFd = socket->caller;
      return;
  }
}

std::string PlainText(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Steps over ESC and "[" first, since "[" itself lies in the range 0x40 to 0x7e that ends a
      // sequence. The scan stops on the final byte and the loop's own step passes it: "3", ESC,
      // "[0m" leaves "3". A sequence cut off at the end is dropped, while an ESC without "[" stays
      // in the text.
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
    } else if (bytes[i] != '\0') {
      text.push_back(bytes[i]);
    }
  }
  return text;
}

// A failed ASSERT returns from this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void ReachTheMenu(DoorProcess& door, Side side) {
  const bool caller = side == Side::kCaller;
  const auto shows = [&](std::string_view text) {
    return caller ? door.WaitForCaller(text) : door.WaitForConsole(text);
  };
  const auto enter = [&] { caller ? door.CallerTypes("\r") : door.OperatorTypes("\r"); };
  ASSERT_TRUE(shows("The ANSI Screen Ballot"));
  ASSERT_TRUE(shows("Press <ENTER> to Continue"));
  enter();
  ASSERT_TRUE(shows("How it works"));
  enter();
  ASSERT_TRUE(shows("Enter your selection"));
}

void WalkTheRoad(DoorProcess& door) {
  VtermScreen& screen = door.caller();
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  ASSERT_EQ(screen.Text(9, 15, 16), "Harbour at night") << door.Describe();

  ASSERT_NO_FATAL_FAILURE(AnswerAtTheMenu(door, '3'));
  // "VOTES" stands on the menu, so its absence shows that the menu has gone and the prompt belongs
  // to screen 3.
  ASSERT_TRUE(door.WaitFor(
      [&] { return !Shows(screen, "VOTES") && Shows(screen, "Press <ENTER> to Continue"); },
      "screen 3 with its prompt"));
  EXPECT_TRUE(Shows(screen, "Pine forest")) << door.Describe();
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("Enter your selection"));

  ASSERT_NO_FATAL_FAILURE(AnswerAtTheMenu(door, 'v'));
  ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  // Four cells are compared so that the blanks prove the count is 8 and not the start of a longer
  // number.
  ASSERT_TRUE(door.WaitFor([&] { return screen.Text(8, 60, 4) == "8   "; }, "the new count"));
  // The prompt is matched at its exact place, with its field's opening "<", before the next key is
  // typed.
  ASSERT_TRUE(door.WaitFor([&] { return screen.Text(18, 5, 24) == "  Enter your selection <"; },
                           "the menu again"));

  ASSERT_NO_FATAL_FAILURE(AnswerAtTheMenu(door, 'q'));
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
}

void WriteDoor32Sys(const BallotDir& dir, int commType, int handle, std::string_view lineEnd) {
  std::string content;
  for (const std::string& line :
       {std::to_string(commType), std::to_string(handle), std::string("38400"),
        std::string("Mystic 1.12 A48"), std::string("1"), std::string("Demo Caller"),
        std::string("demo"), std::string("100"), std::string("60"), std::string("1"),
        std::string("1")}) {
    content += line;
    content += lineEnd;
  }
  dir.Write("DOOR32.SYS", content);
  dir.WriteConfig(dir.File("DOOR32.SYS"));
}

void WriteDoorSysWithLf(const BallotDir& dir) {
  std::string lf;
  // The empty piece after the last CR LF adds one LF too many: "a", "b" and "" become "a", LF,
  // "b", LF, LF, and pop_back takes the extra one off.
  for (const std::string& line : CrLfLines(dir.Read("DOOR.SYS"))) lf += line + "\n";
  lf.pop_back();  // the last line's end was already there
  dir.Write("DOOR.SYS", lf);
}

// Whole minutes since the epoch, so a difference counts minute turns, not elapsed time: from
// 10:00:59 to 10:01:01 is 1.
int64_t WallMinute() {
  return std::chrono::duration_cast<std::chrono::minutes>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ExpectAnHoursCallWrittenBack(const BallotDir& dir, int64_t firstMinute) {
  // Read after the call, so it covers each turn the door can have seen. With one turn, 59 and 60
  // both pass.
  const int64_t turned = WallMinute() - firstMinute;
  const std::vector<std::string> lines = CrLfLines(dir.Read("DOOR.SYS"));
  ASSERT_GT(lines.size(), 18u);
  const int64_t left = std::stoll(lines[18]);
  EXPECT_LE(left, 60);
  EXPECT_GE(left, 60 - turned);
  // The minutes are judged above, so the file's own value is handed on for the remaining checks.
  ExpectDoorSysWrittenBack(dir, lines[18]);
}

void ExpectDoorSysWrittenBack(const BallotDir& dir, std::string_view minutesLeft) {
  const std::string written = dir.Read("DOOR.SYS");
  std::vector<std::string> lines = CrLfLines(written);
  ASSERT_EQ(lines.size(), 53u) << written;
  EXPECT_EQ(lines.back(), "") << "after the last CR LF";
  // CrLfLines splits at the pair alone, so a lone CR or LF would still be inside a piece.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(lines[9], "Demo Caller");
  EXPECT_EQ(lines[18], minutesLeft);
  EXPECT_EQ(lines[49], "A caller of the demo");
}

void ExpectTheVoteKept(const BallotDir& dir, std::string_view voter) {
  // Both files are compared whole: the 8 is the count WalkTheRoad saw on the menu, and a second
  // voter or a changed count elsewhere fails.
  EXPECT_EQ(dir.Read("tarvo.vot"), "3\r\n0\r\n8\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(dir.Read("voters.dat"), std::string(voter) + "\r\n");
}

}  // namespace tarvo::testing
