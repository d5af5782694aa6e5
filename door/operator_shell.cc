// The operator's shell: the host's command interpreter on the local console
// while the caller waits. The line stays open and the carrier watch armed; a
// carrier lost meanwhile is acted on once the door runs again.
#include "door/operator_shell.h"

#include <string>

#include "base/day_clock.h"
#include "base/fault.h"
#include "display/clear_screen.h"
#include "display/clreol.h"
#include "display/print_at.h"
#include "display/put_back.h"
#include "door/door_input.h"

namespace tarvo {
namespace {

// The caller's key that continues is taken for that alone: the input that
// was running goes on with its text, on its screen put back.
void AwaitContinue(Session& s) {
  const std::string typed = s.inputText;
  const bool skipNewline = s.skipNewline;
  s.skipNewline = true;
  DoorInput(s, {.maxLength = 1, .fg = 11});
  s.inputText = typed;
  s.skipNewline = skipNewline;
}

}  // namespace

void OperatorShell(Session& s) {
  const CallerPicture before = TakePicture(s);
  NewLines(s, 1);
  ClrEol(s, s.cursorRow, 1, 0);
  PrintAt(s, "Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
  NewLines(s, 1);
  s.console.SetScrollRegion(1, 25);
  s.console.ClearScreen();
  if (!s.console.RunShell()) {
    throw Fault(kIllegalFunctionCall, 5, FaultModule::kKernel,
                "the command interpreter did not start");
  }
  s.console.ClearScreen();
  // The time away is not the caller's inactivity (it still counts against
  // the caller's time).
  s.lastKeyTime = SecondsOfDay(s.clock);
  ClearScreen(s, 0);
  NewLines(s, 2);
  PrintAt(s, "I'm back. Thanks for waiting!", {.fg = 11, .newLine = true, .centre = true});
  NewLines(s, 1);
  PrintAt(s, "Press ENTER to continue", {.fg = 11, .newLine = true, .centre = true});
  AwaitContinue(s);
  PutBack(s, before, PutBackOn::kBothScreens);
}

}  // namespace tarvo
