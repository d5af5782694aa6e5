// Cells are read back as the PC bytes that show them, so the door can draw
// them again with its own output routines.
#include "display/caller_screen_model.h"

#include <string>

#include "display/ansi_console.h"
#include "display/operator_bars.h"

namespace tarvo {
namespace {

// The PC byte that shows a cell's character; a character no PC byte shows
// (none the door sends) as "?".
char PcByte(const std::string& text) {
  if (text.size() == 1 && text[0] >= ' ' && text[0] < '\x7f') return text[0];
  for (int byte = 24; byte < 256; ++byte) {
    if (byte == 27) continue;  // an ESC is never a character of the screen
    if (Cp437ToUtf8(static_cast<unsigned char>(byte)) == text) return static_cast<char>(byte);
  }
  return '?';
}

}  // namespace

void CallerScreenModel::Feed(std::string_view bytes) {
  // A caller without ANSI is sent a form feed to clear the screen.
  for (size_t at = 0; at < bytes.size();) {
    const size_t formFeed = std::min(bytes.find('\f', at), bytes.size());
    terminal_.Write(bytes.substr(at, formFeed - at));
    if (formFeed == bytes.size()) break;
    terminal_.Write("\x1b[2J\x1b[H");
    at = formFeed + 1;
  }
}

CallerPicture CallerScreenModel::Picture() const {
  CallerPicture picture;
  picture.rows = kTextBottomRow;
  picture.cols = kScreenWidth;
  picture.cells.reserve(static_cast<size_t>(picture.rows * picture.cols));
  for (int row = 1; row <= picture.rows; ++row) {
    for (int col = 1; col <= picture.cols; ++col) {
      const VtermScreen::Cell cell = screen_.CellAt(row, col);
      PictureCell kept{.byte = PcByte(cell.text),
                       .fg = static_cast<int8_t>(cell.reverse ? cell.bg : cell.fg),
                       .bg = static_cast<int8_t>(cell.reverse ? cell.fg & 7 : cell.bg),
                       .blink = cell.blink};
      picture.cells.push_back(kept);
    }
  }
  return picture;
}

}  // namespace tarvo
