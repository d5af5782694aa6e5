// The erase is one ANSI sequence for both sides; a caller whose terminal takes
// no ANSI has no erase to be sent, and gets none.
#include "display/clreol.h"

#include <string>

#include "display/ansi_color.h"
#include "display/operator_bars.h"
#include "display/print_at.h"
#include "session/send_batch.h"

namespace tarvo {

// The erase fills with the pair's background, as an ANSI terminal erases in
// the current background colour. The local erase has no line end after it: at
// row 23 that would scroll the operator's copy of the caller's screen while
// the caller's own screen stays put.
void ClrEol(Session& s, int row, int col, int bg) {
  if (row < 1 || row > kTextBottomRow || col < 1 || col >= kScreenWidth) return;
  CallerRecord& caller = s.caller;
  s.cursorRow = static_cast<int16_t>(row);
  s.cursorCol = static_cast<int16_t>(col);
  std::string eraseText;
  AppendColor(caller, 15, bg, eraseText);
  eraseText += "\x1b[0K";
  if (caller.LocalDisplay) {
    s.console.MoveCursor(row, col);
    s.console.Write(eraseText);
  }
  if (caller.LocalMode || !caller.AnsiDetected) return;
  const SendBatch batch(s);  // the move and the erase
  PrintAt(s, std::string_view(), {.fg = 0, .row = row, .col = col});
  SendToCaller(s, eraseText);
}

}  // namespace tarvo
