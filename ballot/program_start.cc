// The door's run from its start to the menu: who the program is, the door's
// start, the ANSI test and the colour question that a caller must pass, the
// two opening screens, the log entry and the ballot loaded for the menu.
#include "ballot/program_start.h"

#include <optional>
#include <utility>

#include "ballot/ballot_files.h"
#include "ballot/menu.h"
#include "base/text.h"
#include "display/clear_screen.h"
#include "display/print_at.h"
#include "door/check_time.h"
#include "door/door_input.h"
#include "door/door_start.h"
#include "door/exit_door.h"
#include "door/prompts.h"
#include "door/show_file.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

void SetIdentity(Session& s) {
  s.caller.ProgramTitle = "Tarvo";
  s.caller.VersionText = " v" TARVO_VERSION;
  s.keyboardTimeout = 240;
}

[[noreturn]] void RefuseWithoutAnsi(Session& s) {
  ClearScreen(s, 0);
  PrintAt(s, "This Door requires ANSI.SYS compatibility!", {.row = 1, .col = 1, .newLine = true});
  PrintAt(s, "Returning you to the BBS", {.row = 2, .col = 1, .newLine = true});
  WaitSecondsInCall(s, 3);
  ExitDoor(s, Farewell::kSay, EndReason::kCallerDone);
}

// Only an explicit N declines; any other answer, none included, turns colour on.
void AskForColour(Session& s) {
  PrintAt(s, "You will need to be in Color Mode to use Tarvo!",
          {.bell = true, .row = 10, .col = 1, .newLine = true, .centre = true});
  PrintAt(s, "Type Y to switch to Color or N to return to BBS [Y/n] > ",
          {.row = 12, .col = 1, .centre = true});
  if (UpperCase(DoorInput(s, {.maxLength = 1, .timeLimit = 180}).text) == "N")
    ExitDoor(s, Farewell::kSay, EndReason::kCallerDone);
  s.caller.ColorMode = true;
}

// An opening screen up to the wait for its key.
PromptSpot DrawOpeningScreen(Session& s, ScreenAhead& screen) {
  const SendBatch batch(s);
  ClearScreen(s, 0);
  ShowFile(s, screen);
  return DrawPressEnter(s);
}

// The first screen drawn while the terminal answers, as for a caller who
// passes the test, and held by the open batch until the answer is in, so that
// it then goes out at once; a caller who fails never gets it. Only when
// nothing comes between the test and the screen (colour is on) and the
// screen draws without a wait, which would let it out.
std::optional<PromptSpot> DrawAheadOfTheAnswer(Session& s, ScreenAhead& screen) {
  if (!s.caller.ColorMode || !screen.ShowsWithoutAWait()) return std::nullopt;
  const bool ansi = std::exchange(s.caller.AnsiDetected, true);
  const PromptSpot spot = DrawOpeningScreen(s, screen);
  s.caller.AnsiDetected = ansi;
  return spot;
}

}  // namespace

void ShowOpeningScreen(Session& s, const char* fileName) {
  ScreenAhead screen(s, fileName);
  AwaitPressEnter(s, DrawOpeningScreen(s, screen));
}

void TestCallerThenShowFirstScreen(Session& s, const char* fileName) {
  // The test's wipe or the screen drawn ahead waits here for the rest of the
  // screen, so all of it goes out in one write.
  const SendBatch batch(s);
  const size_t heldBefore = s.heldSends.size();
  std::optional<ScreenAhead> screen;
  std::optional<PromptSpot> drawn;
  DetectAnsi(s, [&] {
    screen.emplace(s, fileName);
    drawn = DrawAheadOfTheAnswer(s, *screen);
    return drawn ? ProbeWipe::kByTheNextScreen : ProbeWipe::kWipe;
  });
  // The carrier may have gone during the ANSI test's wait.
  HandleCarrierEvent(s);
  if (!s.caller.AnsiDetected) {
    s.heldSends.resize(heldBefore);  // the screen drawn ahead is not sent
    RefuseWithoutAnsi(s);
  }
  if (!s.caller.ColorMode) AskForColour(s);
  if (!drawn) drawn = DrawOpeningScreen(s, *screen);
  AwaitPressEnter(s, *drawn);
}

void RunTarvo(Session& s) {
  SetIdentity(s);
  DoorStart(s);
  s.config.reset();
  // From here each screen, up to the input that ends it, goes out in one write.
  const SendBatch batch(s);
  TestCallerThenShowFirstScreen(s, "tarvo1.dat");
  ShowOpeningScreen(s, "tarvo3.dat");
  LogEntry(s);
  Ballot ballot = LoadBallot(s);
  DrawMenu(s, ballot);
  RunMenu(s, ballot);
}

}  // namespace tarvo
