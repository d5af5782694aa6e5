// The DISPLAY module: colours and ANSI sequences, positioned colour text with
// inline colour codes, the operator's status and help bars with the time
// bookkeeping. Everything goes to both sides: to the caller unless LocalMode,
// to the local console while LocalDisplay is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/caller_record.h"
#include "session/session.h"

namespace tarvo {

// The SGR texts of a PC colour pair: fgText is ESC "[a;3c;" and bgText "4cm".
void AnsiColor(const CallerRecord& caller, int fg, int bg, std::string& fgText,
               std::string& bgText);

// Clears both screens in background bg, normalised in the caller's variable.
void ClearScreen(Session& s, int16_t& bg);
void ClearScreen(Session& s, int bg);

// How PrintAt changes the case of its text.
enum class TextCase : int8_t { kAsIs = 0, kUpper = 1, kLower = -1 };

// How and where PrintAt puts its text; a call names only what differs, e.g.
// {.fg = 12, .newLine = true, .centre = true}.
struct PrintStyle {
  int fg = 15;  // PC colour 0-15
  int bg = 0;   // PC colour 0-7
  bool blink = false;
  bool bell = false;     // a BEL to the caller after the text
  int row = 0;           // 0: the cursor's row
  int col = 0;           // 0: the cursor's column
  bool newLine = false;  // moves to the start of the next line after the text
  bool centre = false;   // centres the visible text on the row instead of col
  TextCase textCase = TextCase::kAsIs;
};

// Puts text at (row, col) on both sides; see the module's source for the steps.
// The case conversion is applied to the caller's variable.
void PrintAt(Session& s, std::string& text, const PrintStyle& style = {});
void PrintAt(Session& s, std::string_view text, const PrintStyle& style = {});

// Moves both screens to the start of the next line, count times.
void NewLines(Session& s, int count);

// Recomputes NowMinute, MinutesInDoor, MinutesUsed and MinutesLeft.
void UpdateTimeLeft(Session& s);

// mode 2 refreshes the clocks only; any other value draws the whole bar. When
// the help bar is showing, mode is set to 1 in the caller's variable.
void StatusLine(Session& s, int16_t& mode);
void StatusLine(Session& s, int mode);

}  // namespace tarvo
