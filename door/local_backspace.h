// The backspace on the operator's screen while the caller types: the door
// keeps its own cursor for the console, since a terminal cannot be asked
// where its cursor is without a round trip through its input.
#pragma once

#include <cstdint>

#include "seams/console.h"

namespace tarvo {

// A cell of the screen, 1,1 at the top left.
struct ScreenCell {
  int16_t row;
  int16_t col;
};

// One place back from a cell: to column 80 of the row above from column 1;
// the top-left corner stays.
ScreenCell StepBack(ScreenCell from);

// Blanks the cell left of the local cursor at from, wrapping to column 80 of
// the row above from column 1 (the top-left corner stays), and leaves the
// cursor there. Returns the blanked cell.
ScreenCell LocalBackspace(Console& console, ScreenCell from);

}  // namespace tarvo
