// The door's model of the operator's screen: what it draws, fed to a real
// terminal, shows what the stream itself shows, step by step or all at once
// on a terminal in any state; and nothing but text and its own sequences
// reaches the operator's terminal.
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::VtermScreen;

// What the door's console stream does to a screen, piece by piece.
struct StreamCase {
  const char* name;
  std::vector<std::string> pieces;
};

const StreamCase kStreams[] = {
    {.name = "TextAndColours",
     .pieces = {"\x1b[2J\x1b[1;1H", "\x1b[0;1;33;41mYellow on red", "\x1b[0;5;30;47m blink ",
                "\x1b[0;37;40m\r\nplain"}},
    {.name = "ScrollingWindowUnderTheBars",
     .pieces = {"\x1b[1;25r\x1b[24;1H\x1b[0;30;47mbar one\x1b[25;1Hbar two\x1b[1;23r\x1b[0m",
                "\x1b[1;1H", "first\r\n", std::string(30, 'x') + "\r\n", "line a\r\nline b\r\n",
                std::string(600, 'y'), "\r\nlast"}},
    {.name = "OverwriteClearAndCursorMoves",
     .pieces = {"abcdef\x1b[1;3HZ", "\x1b[5;10Hmiddle\x1b[K", "\x1b[5;12H\x1b[1K", "\x1b[?25l",
                "\x1b[2J\x1b[10;10Hafter clear\x1b[?25h"}},
    {.name = "PcTextAsUtf8",
     .pieces = {"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xc3\xa4",
                "\x1b[3;1H\xe2\x86\x91\xe2\x86\x93"}},
};

class ScreenModelStreams : public ::testing::TestWithParam<StreamCase> {};

void ExpectSameScreen(const VtermScreen& drawn, const VtermScreen& direct) {
  EXPECT_EQ(drawn.Dump(), direct.Dump());
  EXPECT_EQ(drawn.CursorRow(), direct.CursorRow());
  EXPECT_EQ(drawn.CursorCol(), direct.CursorCol());
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int col = 1; col <= ScreenModel::kCols; ++col) {
      const VtermScreen::Cell a = drawn.CellAt(row, col);
      const VtermScreen::Cell b = direct.CellAt(row, col);
      ASSERT_TRUE(a.fg == b.fg && a.bg == b.bg && a.blink == b.blink)
          << "cell " << row << "," << col;
    }
  }
}

TEST_P(ScreenModelStreams, ChangesDrawnAfterEachPieceShowTheStreamsScreen) {
  ScreenModel model;
  VtermScreen drawn;
  VtermScreen direct;
  for (const std::string& piece : GetParam().pieces) {
    model.Feed(piece);
    direct.Feed(piece);
    drawn.Feed(model.DrawChanges(true));
    ExpectSameScreen(drawn, direct);
  }
}

TEST_P(ScreenModelStreams, TheWholeScreenDrawnOnATerminalLeftInAnyState) {
  ScreenModel model;
  VtermScreen direct;
  for (const std::string& piece : GetParam().pieces) {
    model.Feed(piece);
    direct.Feed(piece);
  }
  VtermScreen drawn;
  // Another program's leftovers: text, colours, a region, origin mode.
  drawn.Feed("\x1b[44mjunk everywhere\x1b[5;10r\x1b[?6h\x1b[2;2Hmore junk");
  drawn.Feed(model.DrawAll(true));
  ExpectSameScreen(drawn, direct);
  EXPECT_EQ(model.DrawChanges(true), "") << "drawn already";
}

INSTANTIATE_TEST_SUITE_P(Streams, ScreenModelStreams, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal that falls behind gets only the latest state: the drawing of
// many steps is no longer than that of the screen they leave.
TEST(ScreenModel, ChangesPileUpAsOneDrawingOfTheScreenNow) {
  ScreenModel model;
  for (int i = 0; i < 2000; ++i) model.Feed("line " + std::to_string(i) + "\r\n");
  const std::string drawing = model.DrawChanges(true);
  EXPECT_LT(drawing.size(), 4000u);
  VtermScreen drawn;
  drawn.Feed(drawing);
  EXPECT_EQ(drawn.RowText(24).substr(0, 9), "line 1999");
}

TEST(ScreenModel, NoControlSequenceOfTheStreamReachesTheTerminal) {
  ScreenModel model;
  model.Feed("\x1b]52;c;c2VjcmV0\x07\x1b]0;title\x07name");
  model.Feed(
      "\xc2\x9b"
      "31m\xc2\x9d"
      "0;t\x07 c1 as UTF-8");
  model.Feed("\x1bP+q\x1b\\\x1b[6n\x1b[>c");
  const std::string all = model.DrawAll(true);
  for (const char* forbidden : {"\x1b]", "\xc2\x9b", "\xc2\x9d", "\x1bP", "\x07", "[6n"}) {
    EXPECT_EQ(all.find(forbidden), std::string::npos) << "found " << forbidden;
  }
  VtermScreen drawn;
  drawn.Feed(all);
  EXPECT_NE(drawn.RowText(1).find(" c1 as UTF-8"), std::string::npos) << drawn.RowText(1);
}

// A bidi control or a zero-width character sits in a cell as any other, but
// reaches no terminal: it could turn the text around it.
TEST(ScreenModel, FormatCharactersAreNotDrawn) {
  ScreenModel model;
  VtermScreen direct;
  const std::string text =
      "ab\xe2\x80\xae"
      "cd\xe2\x80\x8b"
      "ef\xe2\x81\xa6"
      "gh";
  model.Feed(text);
  direct.Feed(text);
  const std::string drawing = model.DrawAll(true);
  for (const char* hidden : {"\xe2\x80\xae", "\xe2\x80\x8b", "\xe2\x81\xa6"}) {
    EXPECT_EQ(drawing.find(hidden), std::string::npos);
  }
  VtermScreen drawn;
  drawn.Feed(drawing);
  // One in a cell of its own leaves a "?" there, so the columns stay.
  EXPECT_EQ(drawn.CursorCol(), direct.CursorCol());
  std::string shown = drawn.RowText(1);
  std::erase(shown, '?');
  EXPECT_EQ(shown.substr(0, 9), "abcdefgh ") << drawn.RowText(1);
}

// tarvo-console keeps the screen at its terminal's size, which may change.
TEST(ScreenModel, AModelOfAnySizeIsDrawnWhole) {
  ScreenModel model(30, 100);
  model.Feed("\x1b[30;95Hcorner");
  VtermScreen drawn(30, 100);
  drawn.Feed(model.DrawAll(true));
  EXPECT_EQ(drawn.Text(30, 95, 6), "corner");
  model.Resize(40, 120);
  model.Feed("\x1b[40;110Hbigger");
  VtermScreen larger(40, 120);
  larger.Feed(model.DrawAll(true));
  EXPECT_EQ(larger.Text(40, 110, 6), "bigger");
  EXPECT_EQ(larger.Text(30, 95, 6), "corner");
}

// A terminal of 24 rows shows the door's rows 1 to 24 and nothing of row 25:
// a row drawn there would scroll the whole screen up by one.
TEST(ScreenModel, ATerminalShowingFewerRowsGetsOnlyThoseRows) {
  const std::string bars =
      "\x1b[1;25r\x1b[24;1Hstatus row\x1b[25;1Hsecond row\x1b[1;23r\x1b[23;1Hlast text";
  ScreenModel model;
  model.ShowRows(24);
  model.Feed("\x1b[1;1Htop");
  VtermScreen changes(24, 80);
  changes.Feed(model.DrawChanges(true));
  model.Feed(bars);
  changes.Feed(model.DrawChanges(true));
  VtermScreen all(24, 80);
  all.Feed(model.DrawAll(true));
  for (VtermScreen* drawn : {&changes, &all}) {
    EXPECT_EQ(drawn->Text(1, 1, 3), "top");
    EXPECT_EQ(drawn->Text(23, 1, 9), "last text");
    EXPECT_EQ(drawn->Text(24, 1, 10), "status row");
    EXPECT_EQ(drawn->Dump().find("second row"), std::string::npos);
  }
  EXPECT_EQ(all.CursorRow(), 23);
  // Only row 25 changed, and the cursor stands there: drawn on the last row.
  model.Feed("\x1b[1;25r\x1b[25;1Hother");
  EXPECT_EQ(model.DrawChanges(true).find("other"), std::string::npos);
  all.Feed(model.DrawAll(true));
  EXPECT_EQ(all.CursorRow(), 24);
  EXPECT_EQ(all.Text(1, 1, 3), "top") << "the screen scrolled";
}

TEST(ScreenModel, BellsRingOnceWithTheNextDrawingButNotForALateOperator) {
  ScreenModel model;
  model.Feed("\a\a");
  EXPECT_EQ(model.DrawChanges(true).find('\a') != std::string::npos, true);
  model.Feed("\a");
  EXPECT_EQ(model.DrawAll(true).find('\a'), std::string::npos);
}

TEST(ScreenModel, ATerminalOutsideUtf8GetsAsciiOnly) {
  ScreenModel model;
  model.Feed("\xe2\x95\x94 box \xc3\xa4");
  const std::string drawing = model.DrawChanges(false);
  for (const unsigned char c : drawing) EXPECT_LT(c, 0x80);
  EXPECT_NE(drawing.find("? box ?"), std::string::npos);
}

}  // namespace
}  // namespace tarvo
