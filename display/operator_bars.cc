// The pieces the status bar and the help bar share: writing at a place,
// blanking the two rows, the node's field, and the way back to the text
// window, so the two bars cannot disagree about where they are.
#include "display/operator_bars.h"

#include <string>

namespace tarvo {

void WriteAt(Console& console, int row, int col, std::string_view text) {
  console.MoveCursor(row, col);
  console.WriteText(text);
}

void BlankRows(Console& console, int first, int last, int fg, int bg) {
  const std::string blanks(kScreenWidth, ' ');
  console.SetColor(fg, bg);
  for (int row = first; row <= last; ++row) WriteAt(console, row, 1, blanks);
}

void BlankOperatorBars(Console& console) {
  BlankRows(console, kTextBottomRow + 1, kScreenBottomRow, 0, 7);
}

void ReturnToTextWindow(Session& s) {
  s.console.SetScrollRegion(1, kTextBottomRow);
  s.console.MoveCursor(s.cursorRow, s.cursorCol);
}

int WriteNodeField(Console& console, const CallerRecord& caller) {
  std::string node = std::to_string(caller.NodeNumber);
  if (caller.NodeNumber < 10) node += ' ';
  console.SetColor(14, 4);
  WriteAt(console, 24, 1, node);
  return static_cast<int>(node.size());
}

}  // namespace tarvo
