// The screen's bytes are joined as ShowFile sends them and fed to the terminal
// model, so the picture is what the caller's terminal would show.
#include "ballot_tool/screen_picture.h"

#include <algorithm>
#include <string>

#include "base/text_reader.h"
#include "door/show_file.h"

namespace tarvo {
namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
// A screen longer than this is cut: nobody pages through it on a web page.
constexpr size_t kMostLines = 400;

bool BlankRow(const ScreenPicture& picture, int row) {
  for (int col = 1; col <= picture.cols; ++col) {
    const VtermScreen::Cell& cell = picture.At(row, col);
    if (cell.text != " " || cell.bg != 0 || cell.reverse) return false;
  }
  return true;
}

}  // namespace

ScreenPicture DrawScreen(std::string_view fileBytes) {
  std::vector<std::string> lines = SplitTextLines(fileBytes, LineEnds::kCrOnly);
  if (lines.size() > kMostLines) lines.resize(kMostLines);
  const bool whole = SavesCursorEarly(lines);
  // Room for every line and the line end after the last, so nothing scrolls away.
  const int rows = whole ? kScreenRows : std::max(kScreenRows, static_cast<int>(lines.size()) + 1);

  VtermScreen screen(rows, kScreenCols);
  Cp437Terminal terminal(screen);
  // The bytes ShowFile sends: the lines joined and one NUL, or each line with
  // NUL, CR and LF after it.
  std::string sent;
  for (const std::string& line : lines) sent += whole ? line : line + std::string("\0\r\n", 3);
  if (whole) sent += '\0';
  terminal.Write(sent);

  ScreenPicture picture{rows, kScreenCols, {}};
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) picture.cells.push_back(screen.CellAt(row, col));
  }
  while (picture.rows > kScreenRows && BlankRow(picture, picture.rows)) {
    --picture.rows;
    picture.cells.resize(static_cast<size_t>(picture.rows * picture.cols));
  }
  return picture;
}

}  // namespace tarvo
