// The backspace on the operator's screen while the caller types: the door
// keeps its own cursor for the console, since a terminal cannot be asked
// where its cursor is without a round trip through its input.
#pragma once

#include <cstdint>

#include "seams/console.h"

namespace tarvo {

// One place back from (row, col): to column 80 of the row above from column
// 1; the top-left corner stays.
void StepBack(int16_t& row, int16_t& col);

// Blanks the cell left of the local cursor at (row, col), wrapping to column 80
// of the row above from column 1 (the top-left corner stays), and leaves the
// blanked cell's position in row and col.
void LocalBackspace(Console& console, int16_t& row, int16_t& col);

}  // namespace tarvo
