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

InputResult PromptForKey(Session& s, std::string_view ansiText, std::string_view plainText) {
  CallerRecord& c = s.caller;
  // The wipe and the prompt, and afterwards its erasing, each in one write.
  const SendBatch batch(s);
  // Taken before the prompt moves the cursor to its row.
  const int16_t row = s.cursorRow;
  const int16_t col = s.cursorCol;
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
  s.skipNewline = true;
  InputResult key = DoorInput(s, {.maxLength = 1, .fg = 10});
  if (c.AnsiDetected) {
    ClrEol(s, kPromptRow, 1, 0);
    s.cursorRow = row;
    s.cursorCol = col;
  }
  return key;
}

}  // namespace

void PressEnter(Session& s) {
  PromptForKey(s, " Press <%}ENTER}> to Continue ",
               std::string(27, ' ') + "Press <ENTER> to Continue");
}

bool PressEnterOrExit(Session& s) {
  const InputResult key =
      PromptForKey(s, " Press <%}ENTER}> to Continue or <%}E}> to Exit ",
                   std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit");
  return UpperCase(key.text) == "E";
}

}  // namespace tarvo
