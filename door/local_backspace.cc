#include "door/local_backspace.h"

namespace tarvo {

void StepBack(int16_t& row, int16_t& col) {
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = 80;
  }
}

void LocalBackspace(Console& console, int16_t& row, int16_t& col) {
  StepBack(row, col);
  console.MoveCursor(row, col);
  console.Write(" ");
  console.MoveCursor(row, col);
}

}  // namespace tarvo
