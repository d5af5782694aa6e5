// The door's own cursor is stepped back and the blank written at it, so the
// next echoed character lands where the erased one was.
#include "door/local_backspace.h"

namespace tarvo {

ScreenCell StepBack(ScreenCell from) {
  if (from.col > 1) return {from.row, static_cast<int16_t>(from.col - 1)};
  if (from.row > 1) return {static_cast<int16_t>(from.row - 1), 80};
  return from;
}

ScreenCell LocalBackspace(Console& console, ScreenCell from) {
  const ScreenCell back = StepBack(from);
  console.MoveCursor(back.row, back.col);
  console.Write(" ");
  console.MoveCursor(back.row, back.col);
  return back;
}

}  // namespace tarvo
