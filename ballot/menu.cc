// The menu's loop: a two-key answer read with DoorInput, a screen's number
// taken only when it is exactly one on the ballot, every other key ignored.
#include "ballot/menu.h"

#include <array>
#include <string>

#include "ballot/vote.h"
#include "base/text.h"
#include "display/clear_screen.h"
#include "display/print_at.h"
#include "door/door_input.h"
#include "door/exit_door.h"
#include "door/prompts.h"
#include "door/show_file.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

constexpr int kMenuColumn = 5;
constexpr int kPromptRow = 18;
constexpr int kFieldColumn = 48;
constexpr const char* kFieldWipe = "        ";
// How long the closing screen stays when the caller presses no key.
constexpr int32_t kClosingScreenSeconds = 3;

// Each label is ten characters wide, so the last carries one space fewer and the descriptions line
// up.
constexpr std::array<const char*, 10> kLabels = {
    "      1.] ", "      2.] ", "      3.] ", "      4.] ", "      5.] ",
    "      6.] ", "      7.] ", "      8.] ", "      9.] ", "     10.] ",
};

void MenuText(Session& s, std::string_view text, int row, bool newLine) {
  PrintAt(s, text, {.row = row, .col = kMenuColumn, .newLine = newLine});
}

// Takes the name by value, so ShowFile is handed this copy and not the ballot's own string.
void ShowScreenFile(Session& s, std::string name) { ShowFile(s, name); }

// The screen number typed exactly as one of "1" to "10", or 0.
int ExactScreenNumber(const std::string& answer) {
  for (int i = 1; i <= 10; ++i) {
    // The whole text must match, so "07" gives 0 and not 7.
    if (answer == std::to_string(i)) return i;
  }
  return 0;
}

}  // namespace

void DrawMenu(Session& s, const Ballot& ballot) {
  const SendBatch batch(s);
  ClearScreen(s, 0);
  ShowScreenFile(s, "tarvo2.dat");
  MenuText(s, "            ANSI Screen Description                  VOTES", 5, true);
  for (int i = 0; i < 10; ++i) {
    MenuText(s, std::string(kLabels[i]) + ballot.description[i] + "     " + ballot.tallyText[i],
             6 + i, true);
  }
  MenuText(s, "  Enter your selection <<R/Q/V/1-10>> -->> ", kPromptRow, false);
  MenuText(s, "  Redraw/Quit/Vote/View 1 to 10", 19, false);
}

void RunMenu(Session& s, Ballot& ballot) {
  // Whatever an answer draws, up to the next input, goes out in one write.
  const SendBatch batch(s);
  for (;;) {
    s.doing = "menu";
    PrintAt(s, "", {.row = kPromptRow, .col = kFieldColumn});
    const InputResult input = DoorInput(s, {.maxLength = 2, .timeLimit = 180, .fg = 12});
    PrintAt(s, kFieldWipe, {.row = kPromptRow, .col = kFieldColumn});
    const std::string& answer = input.text;
    const std::string upper = UpperCase(answer);
    if (input.end == InputEnd::kTimeLimit) {
      // An idle caller is asked again on a clean field.
      PrintAt(s, kFieldWipe, {.row = kPromptRow, .col = kFieldColumn});
    } else if (upper == "R") {
      DrawMenu(s, ballot);
    } else if (upper == "V") {
      CastVote(s, ballot);
    } else if (upper == "Q") {
      QuitBallot(s);
    } else if (const double value = NumericValue(answer); value < 0 || value > ballot.ScreenLimit) {
      PrintAt(s, kFieldWipe, {.row = kPromptRow, .col = kFieldColumn});
    } else if (const int screen = ExactScreenNumber(answer); screen != 0) {
      ViewScreen(s, ballot, screen);
    } else {
      DrawMenu(s, ballot);
    }
  }
}

void ViewScreen(Session& s, Ballot& ballot, int screen) {
  s.doing = "viewing screen " + std::to_string(screen);
  ClearScreen(s, 0);
  // Screens count from 1 and the array from 0, so screen 10 reads index 9.
  ShowScreenFile(s, ballot.screenFile[screen - 1]);
  PressEnter(s);
  DrawMenu(s, ballot);
}

void QuitBallot(Session& s) {
  ClearScreen(s, 0);
  ShowScreenFile(s, "tarvo1.dat");
  // The closing screen stays to be seen: until a key, or a few seconds.
  s.skipNewline = true;
  DoorInput(s, {.maxLength = 1, .timeLimit = kClosingScreenSeconds});
  s.skipNewline = false;
  ClearScreen(s, 0);
  ExitDoor(s, Farewell::kSay, EndReason::kCallerDone);
}

}  // namespace tarvo
