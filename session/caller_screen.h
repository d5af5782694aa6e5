// What the caller's terminal shows, kept from everything the door sends it,
// so that a screen the chat or the shell drew over can be put back as it
// stood. The model itself (a terminal emulator) lives with the screen
// routines; the session only holds it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvo {

// One cell as the door would draw it: a byte of PC text and its colours.
struct PictureCell {
  char byte = ' ';
  int8_t fg = 7;
  int8_t bg = 0;
  bool blink = false;

  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

// The caller's text rows, row by row, and the door's cursor on them.
struct CallerPicture {
  int rows = 0;
  int cols = 0;
  std::vector<PictureCell> cells;
  int16_t cursorRow = 1;
  int16_t cursorCol = 1;

  const PictureCell& At(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
};

class CallerScreen {
 public:
  virtual ~CallerScreen() = default;
  // The bytes the caller's terminal is sent (PC text and ANSI sequences).
  virtual void Feed(std::string_view bytes) = 0;
  // The caller's text rows as they stand now.
  virtual CallerPicture Picture() const = 0;
};

}  // namespace tarvo
