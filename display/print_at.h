// Positioned colour text, the screen routine behind nearly every line the door
// shows: text with inline colour codes put at a row and column of both
// screens, to the caller unless LocalMode and to the local console while
// LocalDisplay is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace tarvo {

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

// Puts text at (row, col) on both sides; see the source for the steps.
// The case conversion is applied to the caller's variable.
void PrintAt(Session& s, std::string& text, const PrintStyle& style = {});
void PrintAt(Session& s, std::string_view text, const PrintStyle& style = {});

// The caller's side of every output: kept in the session's model of the
// caller's screen, and sent unless the run is local.
void SendToCaller(Session& s, std::string_view bytes);

// Moves both screens to the start of the next line, count times.
void NewLines(Session& s, int count);

}  // namespace tarvo
