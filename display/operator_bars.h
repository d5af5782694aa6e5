// Drawing helpers shared by the routines that paint the operator's two rows
// (24 and 25) of the local screen.
#pragma once

#include <string_view>

#include "dropfile/caller_record.h"
#include "seams/console.h"
#include "session/session.h"

namespace tarvo {

inline constexpr int kTextBottomRow = 23;
inline constexpr int kScreenBottomRow = 25;
inline constexpr int kScreenWidth = 80;

// The text is shown as text: the bars carry drop-file fields.
void WriteAt(Console& console, int row, int col, std::string_view text);

// Rows first to last blank across the screen in fg on bg; the colour stays set.
void BlankRows(Console& console, int first, int last, int fg, int bg);

// Rows 24 and 25 blank in black on light grey; the colour stays 0 on 7.
void BlankOperatorBars(Console& console);

// Back to the caller's window: rows 1 to 23 scroll, and the console's cursor
// stands where the door's cursor does. The region is set first because
// setting it moves a terminal's cursor home.
void ReturnToTextWindow(Session& s);

// Row 24, column 1: the node number in yellow on red, padded to two columns.
// Returns the number of columns written.
int WriteNodeField(Console& console, const CallerRecord& caller);

}  // namespace tarvo
