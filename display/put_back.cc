// The picture is drawn with the door's own output routines, run by run of
// cells in one colour, so both sides get it as they get any other text and
// the model of the caller's screen follows. A caller without ANSI cannot be
// sent positions: the rows down to the cursor's are sent as lines.
#include "display/put_back.h"

#include <string>

#include "display/clear_screen.h"
#include "display/print_at.h"

namespace tarvo {
namespace {

bool SameLook(const PictureCell& a, const PictureCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

void DrawText(Session& s, const std::string& text, const PictureCell& look, int row, int col) {
  s.literalNext = true;  // the screen's characters, not colour codes
  PrintAt(s, text, {.fg = look.fg, .bg = look.bg, .blink = look.blink, .row = row, .col = col});
}

// Blanks on black are what a cleared screen shows already.
void DrawRow(Session& s, const CallerPicture& picture, int row) {
  for (int col = 1; col <= picture.cols;) {
    const PictureCell& look = picture.At(row, col);
    int end = col;
    std::string text;
    while (end <= picture.cols && SameLook(picture.At(row, end), look)) {
      text += picture.At(row, end).byte;
      ++end;
    }
    int from = col;
    if (look.bg == 0) {
      const size_t first = text.find_first_not_of(' ');
      text = first == std::string::npos ? std::string() : text.substr(first);
      text.erase(text.find_last_not_of(' ') + 1);
      if (first != std::string::npos) from += static_cast<int>(first);
    }
    if (!text.empty()) DrawText(s, text, look, row, from);
    col = end;
  }
}

void DrawPlain(Session& s, const CallerPicture& picture) {
  for (int row = 1; row <= picture.cursorRow && row <= picture.rows; ++row) {
    std::string text;
    for (int col = 1; col <= picture.cols; ++col) text += picture.At(row, col).byte;
    if (row < picture.cursorRow) {
      text.erase(text.find_last_not_of(' ') + 1);
      DrawText(s, text, {}, 0, 0);
      NewLines(s, 1);
    } else {
      DrawText(s, text.substr(0, picture.cursorCol - 1), {}, 0, 0);
    }
  }
}

// Draws on the operator's screen alone: nothing goes to the caller meanwhile.
class OperatorOnly {
 public:
  explicit OperatorOnly(Session& s) : s_(s), wasLocal_(s.caller.LocalMode) {
    s_.caller.LocalMode = true;
  }
  ~OperatorOnly() { s_.caller.LocalMode = wasLocal_; }
  OperatorOnly(const OperatorOnly&) = delete;
  OperatorOnly& operator=(const OperatorOnly&) = delete;

 private:
  Session& s_;
  bool wasLocal_;
};

}  // namespace

CallerPicture TakePicture(Session& s) {
  if (s.callerScreen == nullptr) return {};
  CallerPicture picture = s.callerScreen->Picture();
  picture.cursorRow = s.cursorRow;
  picture.cursorCol = s.cursorCol;
  return picture;
}

void PutBack(Session& s, const CallerPicture& picture, PutBackOn where) {
  if (picture.rows == 0) return;
  if (where == PutBackOn::kOperatorScreen) {
    const OperatorOnly operatorOnly(s);
    for (int row = 1; row <= picture.rows; ++row) DrawRow(s, picture, row);
    PrintAt(s, "", {.row = picture.cursorRow, .col = picture.cursorCol});
    return;
  }
  ClearScreen(s, 0);
  if (!s.caller.AnsiDetected) {
    DrawPlain(s, picture);
    return;
  }
  for (int row = 1; row <= picture.rows; ++row) DrawRow(s, picture, row);
  PrintAt(s, "", {.row = picture.cursorRow, .col = picture.cursorCol});
}

}  // namespace tarvo
