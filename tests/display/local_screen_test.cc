// What the operator's local console shows of the caller's output.
#include <gtest/gtest.h>

#include <string>

#include "display/clear_screen.h"
#include "display/clreol.h"
#include "display/print_at.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"
#include "visible_bytes.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::Visible;
using testing::VtermScreen;

// A caller in ANSI colour with the operator watching.
struct Watched : FakeSession {
  // The state in which output goes both to the line and to the console. Tests switch off single
  // flags after construction and before the first drawing.
  Watched() {
    line.open = true;
    caller.AnsiDetected = true;
    caller.ColorMode = true;
    caller.LocalDisplay = true;
  }
  // Feeds the terminal only what was written since the last call. The screen keeps its earlier
  // contents, so clearing the output matters: replayed line ends would scroll the window again.
  VtermScreen& Render() {
    screen.Feed(console.output);
    console.output.clear();
    return screen;
  }
  VtermScreen screen;
};

TEST(LocalScreen, ShowsThePressEnterPromptInItsColours) {
  Watched w;
  PrintAt(w.session, " Press <%}ENTER}> to Continue ",
          {.fg = 12, .bell = true, .row = 23, .col = 1, .centre = true});
  VtermScreen& screen = w.Render();
  // The centred prompt fills columns 26 to 52, which puts the word ENTER in columns 34 to 38.
  EXPECT_EQ(screen.Text(23, 26, 27), " Press <ENTER> to Continue ");
  EXPECT_EQ(screen.CellAt(23, 28).fg, 12);  // "P"
  EXPECT_FALSE(screen.CellAt(23, 28).blink);
  const VtermScreen::Cell enter = screen.CellAt(23, 34);
  EXPECT_EQ(enter.text, "E");
  EXPECT_EQ(enter.fg, 15);
  EXPECT_TRUE(enter.blink);
  EXPECT_EQ(screen.CellAt(23, 39).fg, 12);  // ">"
  EXPECT_EQ(screen.bells(), 0) << "the bell goes to the caller only";
  EXPECT_EQ(w.line.sent.back(), '\a');
  // Position, colours, text and bell go out together in a single send.
  EXPECT_EQ(w.line.sends, 1);
}

TEST(LocalScreen, FollowsLocalDisplayAndLocalMode) {
  Watched hidden;
  hidden.caller.LocalDisplay = false;
  PrintAt(hidden.session, "secret", {.fg = 7, .row = 3, .col = 1, .newLine = true});
  // A blank screen dumps as 24 line ends between its 25 rows, so nothing at all was drawn.
  EXPECT_EQ(hidden.Render().Dump(), std::string(24, '\n'));
  EXPECT_NE(hidden.line.sent.find("secret"), std::string::npos);

  Watched local;
  local.caller.LocalMode = true;
  PrintAt(local.session, "^local^", {.fg = 7, .bell = true, .row = 3, .col = 1, .newLine = true});
  EXPECT_EQ(local.Render().Text(3, 1, 5), "local");
  // Markers are still obeyed in local mode: the ^ pair gives bright red, 12.
  EXPECT_EQ(local.screen.CellAt(3, 1).fg, 12);
  EXPECT_EQ(local.line.sent, "");
}

// The conversion changes the string passed in, not just what is sent, so both are checked. Only
// the letters change; the byte 81 passes through either conversion, and the value 2 acts like
// kAsIs.
TEST(PrintAt, ConvertsTheCallersTextVariable) {
  struct Case {
    TextCase textCase;
    const char* after;
  };
  const Case cases[] = {{.textCase = TextCase::kUpper, .after = "HELLO, \x81 WORLD"},
                        {.textCase = TextCase::kLower, .after = "hello, \x81 world"},
                        {.textCase = static_cast<TextCase>(2), .after = "Hello, \x81 World"},
                        {.textCase = TextCase::kAsIs, .after = "Hello, \x81 World"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.textCase));
    Watched w;
    std::string text = "Hello, \x81 World";
    PrintAt(w.session, text, {.fg = 7, .row = 1, .col = 1, .textCase = c.textCase});
    EXPECT_EQ(text, c.after);
    EXPECT_NE(w.line.sent.find(c.after), std::string::npos) << Visible(w.line.sent);
  }
}

TEST(ClearScreen, LocalModeClearsAndRepaintsOnlyTheConsole) {
  Watched w;
  w.caller.LocalMode = true;
  w.caller.UserName = "SYSOP";
  // This goes straight to the terminal, past the session, so that there is something old to clear
  // on the text rows and on a bar.
  w.screen.Feed("\x1b[5;1Hleft over\x1b[24;1Hold bar");
  w.session.cursorRow = 9;
  ClearScreen(w.session, 0);
  VtermScreen& screen = w.Render();
  EXPECT_EQ(w.line.sent, "");
  EXPECT_EQ(screen.Text(5, 1, 9), std::string(9, ' '));
  EXPECT_NE(screen.RowText(24).find("SYSOP"), std::string::npos) << screen.RowText(24);
  // Column 80 shows that the bars are painted across their full width.
  EXPECT_EQ(screen.CellAt(24, 80).bg, 7);
  EXPECT_EQ(screen.CellAt(25, 80).bg, 7);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(w.session.cursorRow, 1);
}

TEST(ClrEol, ErasesFromTheColumnWithoutScrollingTheWindow) {
  Watched w;
  // The bars must be painted first, or row 24 would have nothing to compare later.
  ClearScreen(w.session, 0);
  for (int row = 1; row <= 23; ++row) {
    // Every row gets its own letter, so a scroll by even one line would show: row 1 is b, row 22
    // is w and row 23 is x. The text fills all 80 columns, and on row 23 it must not wrap into a
    // scroll either.
    PrintAt(w.session, std::string(80, static_cast<char>('a' + row % 26)),
            {.fg = 7, .row = row, .col = 1});
  }
  const std::string bar = w.Render().RowText(24);
  // Erasing from column 10 leaves nine x's. Row 23 is the delicate one, being the last of the
  // scrolling window.
  ClrEol(w.session, 23, 10, 0);
  ClrEol(w.session, 5, 1, 0);
  VtermScreen& screen = w.Render();
  EXPECT_EQ(screen.RowText(23), std::string(9, 'x') + std::string(71, ' '));
  EXPECT_EQ(screen.RowText(5), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(22), std::string(80, 'w'));
  EXPECT_EQ(screen.RowText(1), std::string(80, 'b'));
  EXPECT_EQ(screen.RowText(24), bar);
}

TEST(NewLines, ScrollTheTextWindowButNotTheBars) {
  Watched w;
  w.caller.UserName = "SYSOP";
  ClearScreen(w.session, 0);
  PrintAt(w.session, "top line", {.fg = 7, .row = 1, .col = 1});
  // Leaves the cursor on row 23, the bottom of the window, so that each new line has to scroll.
  PrintAt(w.session, "bottom line", {.fg = 7, .row = 23, .col = 1});
  const std::string bar24 = w.Render().RowText(24);
  // The Render call just before has already brought the screen up to date, so it can be read
  // directly.
  const std::string bar25 = w.screen.RowText(25);
  NewLines(w.session, 2);
  VtermScreen& screen = w.Render();
  // Two lines up takes the text from row 23 to 21, and the top line leaves the window. The cursor
  // stays on row 23, back in column 1.
  EXPECT_EQ(screen.Text(21, 1, 11), "bottom line");
  EXPECT_EQ(screen.Text(1, 1, 8), std::string(8, ' '));
  EXPECT_EQ(screen.RowText(24), bar24);
  EXPECT_EQ(screen.RowText(25), bar25);
  EXPECT_EQ(w.session.cursorRow, 23);
  EXPECT_EQ(w.session.cursorCol, 1);
}

}  // namespace
}  // namespace tarvo
