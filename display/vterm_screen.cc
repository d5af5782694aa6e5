// The libvterm screen behind VtermScreen: cells read back with their colours
// mapped to the PC's sixteen, so tests state colours as the door sets them.
#include "display/vterm_screen.h"

#include <vterm.h>

#include <cstdint>

#include "display/ansi_digit.h"
#include "display/utf8.h"

namespace tarvo {
namespace {

// ANSI colour index back to the PC colour number: the exchange undoes itself.
int PcColour(int ansi) { return (ansi & 8) | AnsiDigit(ansi & 7); }

// user is the address of bells_ that the constructor registers; returning 1 tells libvterm the
// bell was handled.
int OnBell(void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

// The entries are positional: bell is the fifth callback, so OnBell must stay in that slot.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, nullptr, OnBell, nullptr, nullptr, nullptr,
};

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the address of bells_, which holds because the class cannot be copied.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &bells_);
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
  vterm_screen_reset(screen_, 1);
}

// Freeing the terminal also frees the screen obtained from it, so screen_ needs no release.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

// The parser keeps its state between calls, so an escape sequence may arrive split over two.
void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

VtermScreen::Cell VtermScreen::CellAt(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  Cell out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(out.text, cell.chars[i]);
  }
  if (out.text.empty()) out.text = " ";
  // A default or RGB colour leaves Cell's own 7 here, and 0 for the background below.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    out.fg = PcColour(cell.fg.indexed.idx);
  }
  // Bold raises 4 to 12; a colour already bright is not raised again.
  if (cell.attrs.bold && out.fg < 8) out.fg += 8;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
    out.bg = PcColour(cell.bg.indexed.idx) & 7;
  }
  out.blink = cell.attrs.blink != 0;
  out.reverse = cell.attrs.reverse != 0;
  return out;
}

std::string VtermScreen::RowText(int row) const { return Text(row, 1, cols_); }

std::string VtermScreen::Text(int row, int col, int len) const {
  std::string out;
  // Stops at the right edge: on 80 columns, col 78 with len 5 reads 78 to 80.
  for (int c = col; c < col + len && c <= cols_; ++c) out += CellAt(row, c).text;
  return out;
}

std::string VtermScreen::Dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = RowText(r);
    // In an all-blank row the search gives npos, which plus 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < rows_) out += "\n";
  }
  return out;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  // libvterm counts from 0, the class from 1.
  return pos.row + 1;
}

int VtermScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace tarvo
