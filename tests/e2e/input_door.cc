// The steps that bring a door to the menu's input and read what it sent
// since, shared by the input tests.
#include "e2e/input_door.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/text.h"

namespace tarvo::testing {

// Builds on the settings of `dir.Run()`, appending to its environment. The result is a plain
// value, so a test can still change it, such as its `fakeTime`, before it starts a `DoorProcess`
// from it.
DoorRun MenuRun(const BallotDir& dir) {
  DoorRun run = dir.Run();
  run.fakeTime = "@2026-01-05 10:00:00 x10";
  run.env.emplace_back("SHELL", "/bin/sh");
  run.env.emplace_back("PS1", std::string(kShellPrompt) + " ");
  return run;
}

bool ReachMenu(DoorProcess& door, bool atTheConsole) {
  VtermScreen& screen = atTheConsole ? door.console() : door.caller();
  auto shows = [&](std::string_view text) {
    return door.WaitFor([&] { return screen.Dump().find(text) != std::string::npos; }, text);
  };
  // Both openings end in the same prompt, so each is first known by its own text; otherwise the
  // first screen's prompt, still showing, could draw the second Enter too early.
  for (const char* opening : {"The ANSI Screen Ballot", "How it works"}) {
    if (!shows(opening) || !shows("Press <ENTER> to Continue")) return false;
    if (atTheConsole) {
      door.OperatorTypes("\r");
    } else {
      door.CallerTypes("\r");
    }
  }
  return WaitForAnswerField(door, screen);
}

bool WaitForAnswerField(DoorProcess& door, VtermScreen& screen) {
  // The prompt's own text ends at the field too: the cursor is back there for
  // the answer only after the line below it.
  return door.WaitFor(
      [&] {
        return screen.Text(kAnswerRow, 5, 24) == "  Enter your selection <" &&
               screen.Text(kAnswerRow + 1, 5, 31) == "  Redraw/Quit/Vote/View 1 to 10" &&
               screen.CursorRow() == kAnswerRow && screen.CursorCol() == kAnswerCol;
      },
      "the menu waiting on its answer");
}

bool WaitInTheInput(DoorProcess& door) {
  // Four columns hold the minutes with their padding, which the other overload trims off.
  return WaitInTheInput(door, {.types = [&](std::string_view keys) { door.OperatorTypes(keys); },
                               .minutesLeft = [&] { return door.console().Text(25, 70, 4); }});
}

bool WaitInTheInput(DoorProcess& door, const OperatorSeat& seat) {
  auto minutesLeft = [&] { return Trim(seat.minutesLeft()); };
  const std::string before = minutesLeft();
  // An empty bar is reported here because `std::stoi` would throw on it.
  if (before.empty()) {
    ADD_FAILURE() << "no minutes left on the bar\n" << door.Describe();
    return false;
  }
  const std::string more = std::to_string(std::stoi(before) + 5);
  // With 60 on the bar, Up must show 65 before Down is typed and 60 awaited. Without the wait for
  // 65, the old 60 would pass at once and prove nothing.
  for (const auto& step : {std::pair{xterm::kUp, more}, {xterm::kDown, before}}) {
    seat.types(step.first);
    if (!door.WaitFor([&] { return minutesLeft() == step.second; }, "the bar's minutes left"))
      return false;
  }
  return true;
}

std::string Look(const VtermScreen& screen) {
  std::string look;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.cols(); ++col) {
      const VtermScreen::Cell cell = screen.CellAt(row, col);
      // Four parts a cell: a plain "R" in colour 7 on 0 gives "Rha ", a blank on 0 gives "  a ".
      look += cell.text;
      // A blank shows its background only.
      look += cell.text == " " ? ' ' : static_cast<char>('a' + cell.fg);
      look += static_cast<char>('a' + cell.bg);
      look += cell.blink ? '*' : ' ';
    }
    look += '\n';
  }
  return look + std::to_string(screen.CursorRow()) + "," + std::to_string(screen.CursorCol());
}

// Searches the raw bytes, so text broken up by colour codes is not found, and a match must begin
// at `from` or later.
bool SentSince(DoorProcess& door, size_t from, std::string_view text) {
  return door.callerBytes().find(text, from) != std::string::npos;
}

// Text from before `from` cannot satisfy the wait, even while it still stands on the screen.
bool WaitForCallerSince(DoorProcess& door, size_t from, std::string_view text) {
  return door.WaitFor([&] { return SentSince(door, from, text); }, text);
}

}  // namespace tarvo::testing
