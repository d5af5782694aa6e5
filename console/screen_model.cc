// libvterm's screen behind the door's console: its damage callbacks mark the
// rows that changed, and the rows are drawn again from the cells with only
// this file's own sequences, so a terminal that falls behind catches up on
// the screen as it is.
#include "console/screen_model.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>

#include "console/printable_text.h"
#include "display/utf8.h"

namespace tarvo {
namespace {

// A cell's character as the operator's terminal may safely be given it: a
// control or format character is never sent, whatever the model holds. The
// characters after a cell's first take no column of their own, so one that
// cannot be shown is left out rather than drawn as "?".
void AppendCharacter(std::string& out, uint32_t c, bool first, bool utf8Terminal) {
  if (Showable(c) && (utf8Terminal || c < 0x80)) {
    AppendUtf8(out, c);
  } else if (first) {
    out.push_back('?');
  }
}

void AppendColour(std::string& out, const VTermColor& colour, bool foreground) {
  const bool isDefault =
      foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (isDefault) return;
  if (VTERM_COLOR_IS_RGB(&colour)) {
    out += foreground ? ";38;2;" : ";48;2;";
    out += std::to_string(colour.rgb.red) + ";" + std::to_string(colour.rgb.green) + ";" +
           std::to_string(colour.rgb.blue);
    return;
  }
  const int index = colour.indexed.idx;
  if (index < 8) {
    out += (foreground ? ";3" : ";4") + std::to_string(index);
  } else if (index < 16) {
    out += (foreground ? ";9" : ";10") + std::to_string(index - 8);
  } else {
    out += (foreground ? ";38;5;" : ";48;5;") + std::to_string(index);
  }
}

// One SGR sequence that sets everything a cell's look is made of.
std::string Pen(const VTermScreenCell& cell) {
  std::string sgr = "\x1b[0";
  if (cell.attrs.bold) sgr += ";1";
  if (cell.attrs.italic) sgr += ";3";
  if (cell.attrs.underline) sgr += ";4";
  if (cell.attrs.blink) sgr += ";5";
  if (cell.attrs.reverse) sgr += ";7";
  if (cell.attrs.strike) sgr += ";9";
  AppendColour(sgr, cell.fg, true);
  AppendColour(sgr, cell.bg, false);
  return sgr + "m";
}

bool Blank(const VTermScreenCell& cell) {
  return (cell.chars[0] == 0 || cell.chars[0] == ' ') && Pen(cell) == "\x1b[0m";
}

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

struct ScreenModelCallbacks {
  static int Damage(VTermRect rect, void* user) {
    static_cast<ScreenModel*>(user)->Damage(rect.start_row, rect.end_row, rect.start_col,
                                            rect.end_col);
    return 1;
  }
  static int MoveCursor(VTermPos, VTermPos, int, void* user) {
    static_cast<ScreenModel*>(user)->cursorMoved_ = true;
    return 1;
  }
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* model = static_cast<ScreenModel*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      model->cursorVisible_ = value->boolean != 0;
      model->cursorMoved_ = true;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<ScreenModel*>(user)->bells_;
    return 1;
  }
};

namespace {

const VTermScreenCallbacks kCallbacks = {
    ScreenModelCallbacks::Damage,
    nullptr,
    ScreenModelCallbacks::MoveCursor,
    ScreenModelCallbacks::SetTermProp,
    ScreenModelCallbacks::Bell,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

ScreenModel::ScreenModel(int rows, int cols)
    : rows_(rows), cols_(cols), shownRows_(rows), dirty_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

void ScreenModel::Resize(int rows, int cols) {
  // The damage that libvterm reports on the way is of the new size.
  rows_ = rows;
  cols_ = cols;
  shownRows_ = rows;
  dirty_.assign(rows, Span{});
  vterm_set_size(vt_, rows, cols);
  vterm_screen_flush_damage(screen_);
}

void ScreenModel::ShowRows(int rows) { shownRows_ = std::clamp(rows, 1, rows_); }

void ScreenModel::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void ScreenModel::Damage(int startRow, int endRow, int startCol, int endCol) {
  for (int row = std::max(startRow, 0); row < std::min(endRow, rows_); ++row) {
    dirty_[row].start = std::min(dirty_[row].start, std::max(startCol, 0));
    dirty_[row].end = std::max(dirty_[row].end, std::min(endCol, cols_));
  }
}

void ScreenModel::DrawRow(std::string& out, int row, int startCol, int endCol,
                          bool utf8Terminal) const {
  out += CursorTo(row + 1, startCol + 1);
  std::string pen;
  for (int col = startCol; col < endCol; ++col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    if (std::string cellPen = Pen(cell); cellPen != pen) {
      out += cellPen;
      pen = std::move(cellPen);
    }
    if (cell.chars[0] == 0) {
      out.push_back(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendCharacter(out, cell.chars[i], i == 0, utf8Terminal);
    }
    if (cell.width > 1) col += cell.width - 1;
  }
}

void ScreenModel::DrawCursor(std::string& out) const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  out += "\x1b[0m" + CursorTo(std::min(pos.row + 1, shownRows_), pos.col + 1);
  out += cursorVisible_ ? "\x1b[?25h" : "\x1b[?25l";
}

std::string ScreenModel::DrawRows(bool utf8Terminal) {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    const Span span = dirty_[row];
    if (row < shownRows_ && span.start < span.end) {
      DrawRow(out, row, span.start, span.end, utf8Terminal);
    }
    dirty_[row] = Span{};
  }
  if (bells_ > 0) out += "\a";
  bells_ = 0;
  DrawCursor(out);
  cursorMoved_ = false;
  return out;
}

std::string ScreenModel::DrawChanges(bool utf8Terminal) {
  const bool changed = std::any_of(dirty_.begin(), dirty_.begin() + shownRows_,
                                   [](const Span& s) { return s.start < s.end; });
  if (!changed && !cursorMoved_ && bells_ == 0) return {};
  return DrawRows(utf8Terminal);
}

std::string ScreenModel::DrawAll(bool utf8Terminal) {
  // The terminal may have been left in any state: origin mode, a scrolling
  // region, colours. Blank cells at a row's end are left to the clear.
  for (int row = 0; row < rows_; ++row) {
    int end = cols_;
    for (VTermScreenCell cell; end > 0; --end) {
      vterm_screen_get_cell(screen_, VTermPos{row, end - 1}, &cell);
      if (!Blank(cell)) break;
    }
    dirty_[row] = end > 0 ? Span{0, end} : Span{};
  }
  bells_ = 0;  // rung before this operator came
  return "\x1b[0m\x1b[?6l\x1b[r\x1b[H\x1b[2J" + DrawRows(utf8Terminal);
}

std::string ScreenModel::Resume(int top, int bottom) const {
  std::string out;
  // Setting the region homes the cursor, so the cursor comes after it.
  if (top > 0) out += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  DrawCursor(out);
  const VTermState* state = vterm_obtain_state(vt_);
  const auto flag = [state](VTermAttr attr) {
    VTermValue value{};
    vterm_state_get_penattr(state, attr, &value);
    return value;
  };
  VTermScreenCell pen{};
  pen.attrs.bold = flag(VTERM_ATTR_BOLD).boolean ? 1 : 0;
  pen.attrs.underline = flag(VTERM_ATTR_UNDERLINE).number != 0 ? 1 : 0;
  pen.attrs.italic = flag(VTERM_ATTR_ITALIC).boolean ? 1 : 0;
  pen.attrs.blink = flag(VTERM_ATTR_BLINK).boolean ? 1 : 0;
  pen.attrs.reverse = flag(VTERM_ATTR_REVERSE).boolean ? 1 : 0;
  pen.attrs.strike = flag(VTERM_ATTR_STRIKE).boolean ? 1 : 0;
  pen.fg = flag(VTERM_ATTR_FOREGROUND).color;
  pen.bg = flag(VTERM_ATTR_BACKGROUND).color;
  return out + Pen(pen);
}

}  // namespace tarvo
