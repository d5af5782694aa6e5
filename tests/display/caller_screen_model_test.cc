// The model of the caller's screen keeps what it is sent until a picture is
// asked for, and only so much of it: the picture must still be the screen
// the caller has, after a whole call's worth of screens or one screen far
// larger than what is kept.
#include "display/caller_screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "display/vterm_screen.h"

namespace tarvo {
namespace {

constexpr std::string_view kAnsiClear = "\x1b[1;37;40m\x1b[2J\x1b[H";

// A screen as the door draws one: cleared, then numbered lines in colour; a
// caller without ANSI is sent a form feed and no colours.
std::string Screen(int number, int lines, std::string_view clear = kAnsiClear) {
  const bool ansi = clear == kAnsiClear;
  std::string bytes(clear);
  for (int line = 1; line <= lines; ++line) {
    if (ansi) bytes += "\x1b[1;3" + std::to_string(line % 8) + "m";
    bytes += "screen " + std::to_string(number) + " line " + std::to_string(line) + "\r\n";
  }
  return bytes;
}

// Every cell's byte and colours, and the cursor.
std::string Look(const CallerPicture& picture) {
  std::string look;
  for (int row = 1; row <= picture.rows; ++row) {
    for (int col = 1; col <= picture.cols; ++col) {
      const PictureCell& cell = picture.At(row, col);
      look += std::string(1, cell.byte) + std::to_string(cell.fg) + std::to_string(cell.bg);
    }
    look += "\n";
  }
  return look + std::to_string(picture.cursorRow) + "," + std::to_string(picture.cursorCol);
}

struct ManyScreens {
  const char* name;
  std::string_view clear;
};

class AfterManyScreens : public ::testing::TestWithParam<ManyScreens> {};

TEST_P(AfterManyScreens, ThePictureIsTheLast) {
  const std::string_view clear = GetParam().clear;
  CallerScreenModel model;
  size_t sent = 0;
  int number = 0;
  while (sent < 3 * CallerScreenModel::kKeptBytes) {
    const std::string screen = Screen(++number, 20, clear);
    model.Feed(screen);
    sent += screen.size();
  }
  CallerScreenModel lastOnly;
  lastOnly.Feed(Screen(number, 20, clear));
  EXPECT_EQ(Look(model.Picture()), Look(lastOnly.Picture()));
  // Asked again, and after more bytes, it goes on from where it was.
  EXPECT_EQ(Look(model.Picture()), Look(lastOnly.Picture()));
  model.Feed("more");
  lastOnly.Feed("more");
  EXPECT_EQ(Look(model.Picture()), Look(lastOnly.Picture()));
}

INSTANTIATE_TEST_SUITE_P(Clears, AfterManyScreens,
                         ::testing::Values(ManyScreens{.name = "Ansi", .clear = kAnsiClear},
                                           ManyScreens{.name = "FormFeed", .clear = "\f"}),
                         [](const ::testing::TestParamInfo<ManyScreens>& info) {
                           return info.param.name;
                         });

// One clear, then lines scrolling for far longer than what is kept: the
// rows on the screen are the last ones sent.
TEST(CallerScreenModel, AScreenLargerThanWhatIsKeptShowsItsEnd) {
  CallerScreenModel model;
  const std::string screen = Screen(1, 40000);
  ASSERT_GT(screen.size(), 2 * CallerScreenModel::kKeptBytes);
  for (size_t at = 0; at < screen.size(); at += 4096) model.Feed(screen.substr(at, 4096));
  // The rows as a terminal fed every byte has them.
  VtermScreen whole(25, 80);
  Cp437Terminal terminal(whole);
  terminal.Write(screen);
  const CallerPicture picture = model.Picture();
  for (int row = 1; row <= picture.rows; ++row) {
    std::string text;
    for (int col = 1; col <= picture.cols; ++col) text += picture.At(row, col).byte;
    EXPECT_EQ(text, whole.RowText(row)) << "row " << row;
    EXPECT_EQ(picture.At(row, 1).fg, whole.CellAt(row, 1).fg) << "row " << row;
  }
}

}  // namespace
}  // namespace tarvo
