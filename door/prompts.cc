// The press-a-key prompts on the caller's bottom line. For an ANSI caller the
// prompt is erased afterwards and the door's cursor is back where it was.
#include "door/prompts.h"

#include <string>
#include <string_view>

#include "base/text.h"
#include "display/clreol.h"
#include "display/print_at.h"
#include "door/door_input.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

constexpr int kPromptRow = 23;

constexpr std::string_view kPressEnterAnsi = " Press <%}ENTER}> to Continue ";
const std::string kPressEnterPlain = std::string(27, ' ') + "Press <ENTER> to Continue";

PromptSpot DrawPrompt(Session& s, std::string_view ansiText, std::string_view plainText) {
  CallerRecord& c = s.caller;
  // Taken before the prompt moves the cursor to its row.
  const PromptSpot spot{.row = s.cursorRow, .col = s.cursorCol};
  if (s.cursorRow == kPromptRow) {
    NewLines(s, 1);
  } else {
    ClrEol(s, kPromptRow, 1, 0);
  }
  if (c.AnsiDetected) {
    PrintAt(s, ansiText, {.fg = 12, .row = kPromptRow, .col = 1, .centre = true});
  } else {
    if (s.cursorRow < kPromptRow) NewLines(s, 1);
    PrintAt(s, plainText, {.newLine = true});
  }
  return spot;
}

InputResult AwaitKey(Session& s, PromptSpot spot) {
  s.skipNewline = true;
  InputResult key = DoorInput(s, {.maxLength = 1, .fg = 10});
  if (s.caller.AnsiDetected) {
    ClrEol(s, kPromptRow, 1, 0);
    s.cursorRow = spot.row;
    s.cursorCol = spot.col;
  }
  return key;
}

InputResult PromptForKey(Session& s, std::string_view ansiText, std::string_view plainText) {
  // The wipe and the prompt, and afterwards its erasing, each in one write.
  const SendBatch batch(s);
  return AwaitKey(s, DrawPrompt(s, ansiText, plainText));
}

}  // namespace

void PressEnter(Session& s) { PromptForKey(s, kPressEnterAnsi, kPressEnterPlain); }

PromptSpot DrawPressEnter(Session& s) { return DrawPrompt(s, kPressEnterAnsi, kPressEnterPlain); }

void AwaitPressEnter(Session& s, PromptSpot spot) {
  const SendBatch batch(s);
  AwaitKey(s, spot);
}

bool PressEnterOrExit(Session& s) {
  const InputResult key =
      PromptForKey(s, " Press <%}ENTER}> to Continue or <%}E}> to Exit ",
                   std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit");
  return UpperCase(key.text) == "E";
}

}  // namespace tarvo
