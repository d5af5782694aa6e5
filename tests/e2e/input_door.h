// A door that has reached the ballot menu, where it waits in DoorInput for a
// two-key answer: for the end-to-end tests of caller input, the operator's
// keys and screen files. The operator's keys are typed as an xterm sends them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "e2e/harness.h"

namespace tarvo::testing {

// The operator's keys as the console's terminal sends them.
namespace xterm {
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF8 = "\x1b[19~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kAltN = "\x1bn";
inline constexpr std::string_view kAltX = "\x1bx";
}  // namespace xterm

// Where the menu's answer is typed.
inline constexpr int kAnswerRow = 18;
inline constexpr int kAnswerCol = 48;

// The prompt of the operator's shell in these runs.
inline constexpr std::string_view kShellPrompt = "tarvo-shell>";

// The door's clock ten times as fast (the door's pauses pass quickly;
// the menu's three minutes take eighteen seconds), the shell /bin/sh.
DoorRun MenuRun(const BallotDir& dir);

// Passes the two opening screens, answered by the caller or, for a local
// caller, by the operator; true once the menu is drawn whole and waits.
bool ReachMenu(DoorProcess& door, bool atTheConsole = false);

// The menu is drawn whole on the screen and its answer's field waits.
bool WaitForAnswerField(DoorProcess& door, VtermScreen& screen);

// The door waits in an input, whose time limit counts from a clock reading
// taken after its prompt reached the caller: a test that steps the clock
// after a prompt waits for this first. The operator's Up and Down are
// answered on the bar only from inside the input; they give five minutes and
// take them back, so the caller's time is as it was.
bool WaitInTheInput(DoorProcess& door);

// An operator's place other than the door's own console (an attached
// tarvo-console): how its keys are typed, and the minutes left its bar shows.
struct OperatorSeat {
  std::function<void(std::string_view)> types;
  std::function<std::string()> minutesLeft;
};
bool WaitInTheInput(DoorProcess& door, const OperatorSeat& seat);

// Every cell of the screen as it shows (its character and colours, a blank's
// background) and the cursor, to tell whether a screen is back as it was.
std::string Look(const VtermScreen& screen);

// Whether the caller was sent text after the given offset into callerBytes.
bool SentSince(DoorProcess& door, size_t from, std::string_view text);
// Waits until the caller is sent text after the given offset.
bool WaitForCallerSince(DoorProcess& door, size_t from, std::string_view text);

}  // namespace tarvo::testing
