// The operator's screen as the door keeps it: everything the console is sent
// goes into a terminal model (libvterm), so that an operator who attaches late
// gets the whole screen, and one whose terminal falls behind gets the screen
// as it stands now rather than every step on the way. tarvo-console keeps one
// too, for whatever the socket sends: it may not be a door. What reaches the
// operator's terminal is drawn from the model's cells: text and this file's own
// colour and cursor sequences only, never a control sequence from the stream.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tarvo {

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // The stream is UTF-8 (the console's PC text already translated). The
  // door's screen is 25x80; a client's model is its terminal's size.
  explicit ScreenModel(int rows = kRows, int cols = kCols);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  void Feed(std::string_view bytes);
  // The screen is of this size from now on, every row of it shown; DrawAll
  // draws it anew.
  void Resize(int rows, int cols);
  // Only the first rows are drawn: a terminal of 24 rows shows the door's
  // text window and the first bar row. The rows under them are kept, and
  // the cursor is drawn no lower than the last row shown.
  void ShowRows(int rows);

  // The bytes that bring a terminal showing the last drawing up to date:
  // the cells changed since, the bells rung, the cursor. Empty when nothing
  // changed. utf8Terminal: otherwise each character outside ASCII is a "?".
  std::string DrawChanges(bool utf8Terminal);
  // The whole screen on a terminal in any state: attributes reset, cleared,
  // every row, the cursor. What was changed counts as drawn.
  std::string DrawAll(bool utf8Terminal);
  // For a terminal that is given the stream itself again after DrawAll: the
  // scrolling region the stream set (rows top to bottom; top 0 for the whole
  // screen), the cursor, and the pen the stream chose last, which DrawAll
  // does not leave set.
  std::string Resume(int top, int bottom) const;

 private:
  friend struct ScreenModelCallbacks;
  void Damage(int startRow, int endRow, int startCol, int endCol);
  std::string DrawRows(bool utf8Terminal);
  void DrawRow(std::string& out, int row, int startCol, int endCol, bool utf8Terminal) const;
  void DrawCursor(std::string& out) const;

  int rows_;
  int cols_;
  int shownRows_;
  VTerm* vt_;
  VTermScreen* screen_;
  // Per row, the columns [start, end) changed since the last drawing.
  struct Span {
    int start = std::numeric_limits<int>::max();
    int end = 0;
  };
  std::vector<Span> dirty_;
  bool cursorMoved_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace tarvo
