// The caller's screen put back from the door's model of it: characters of
// the PC set, colours, blinking and the cursor come back as they stood, on
// the caller's screen and the operator's; a caller without ANSI gets the
// rows down to the cursor again.
#include "display/put_back.h"

#include <gtest/gtest.h>

#include <string>

#include "display/clear_screen.h"
#include "display/print_at.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeSession;

// Every cell as it shows, and the cursor.
std::string Look(const VtermScreen& screen) {
  std::string look;
  // Rows 24 and 25 are left out, since they belong to the operator's bars and not to the caller's
  // picture.
  for (int row = 1; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const VtermScreen::Cell cell = screen.CellAt(row, col);
      // A blank shows no foreground, so its colour is left out and two screens that look alike
      // compare equal; its background and blinking still count. A blinking "b" in 12 on 0 becomes
      // "b12/0* ".
      look += cell.text + (cell.text == " " ? std::string("  ") : std::to_string(cell.fg)) + "/" +
              std::to_string(cell.bg) + (cell.blink ? "*" : "") + " ";
    }
    look += "\n";
  }
  return look + std::to_string(screen.CursorRow()) + "," + std::to_string(screen.CursorCol());
}

struct Drawn : FakeSession {
  explicit Drawn(bool ansi) {
    caller.AnsiDetected = ansi;
    caller.ColorMode = true;
    caller.LocalDisplay = true;
    line.Open(1, 0, 8, 0, 0, 2);
    PrintAt(session, "\xC9\xCD\xCD\xBB box", {.fg = 14, .bg = 1, .row = 2, .col = 3});
    PrintAt(session, "bright", {.fg = 12, .blink = true, .row = 5, .col = 70});
    PrintAt(session, "dim text", {.fg = 3, .row = 23, .col = 1});
    // Drawn last, so the cursor is left behind it: column 5 plus seven characters is column 12 on
    // row 18, away from the other texts.
    PrintAt(session, "field: ", {.fg = 7, .row = 18, .col = 5});
  }
  // Replays every byte sent so far on a new terminal, so a later call shows the screen after all
  // that followed, including what was drawn in between.
  std::string CallerLook() const {
    VtermScreen screen(25, 80);
    Cp437Terminal terminal(screen);
    terminal.Write(line.sent);
    return Look(screen);
  }
  std::string OperatorLook() const {
    VtermScreen screen(25, 80);
    Cp437Terminal terminal(screen);
    terminal.Write(console.output);
    return Look(screen);
  }
};

TEST(PutBack, AnAnsiCallersScreenComesBackCellForCell) {
  Drawn drawn(true);
  Session& s = drawn.session;
  const std::string caller = drawn.CallerLook();
  const std::string local = drawn.OperatorLook();
  // The picture has to be taken before the clear, because the chat text then replaces the screen
  // it is meant to bring back.
  const CallerPicture before = TakePicture(s);
  ClearScreen(s, 0);
  PrintAt(s, "Sysop CHAT active", {.newLine = true});
  PutBack(s, before, PutBackOn::kBothScreens);
  EXPECT_EQ(drawn.CallerLook(), caller);
  EXPECT_EQ(drawn.OperatorLook(), local);
  // The session's own idea of the cursor must agree with the screens, or the door's next output
  // would start from a wrong position.
  EXPECT_EQ(s.cursorRow, 18);
  EXPECT_EQ(s.cursorCol, 12);
}

TEST(PutBack, ThePlainCallerGetsTheRowsDownToTheCursor) {
  FakeSession fake;
  Session& s = fake.session;
  fake.line.Open(1, 0, 8, 0, 0, 2);
  ClearScreen(s, 0);
  PrintAt(s, "line one", {.newLine = true});
  PrintAt(s, "  line two", {.newLine = true});
  PrintAt(s, "third");
  const CallerPicture before = TakePicture(s);
  ClearScreen(s, 0);
  PrintAt(s, "I'm back");
  // Marks where the earlier output ends, so that only the bytes PutBack sends are judged.
  const size_t from = fake.line.sent.size();
  PutBack(s, before, PutBackOn::kBothScreens);
  const std::string sent = fake.line.sent.substr(from);
  ASSERT_EQ(sent.front(), '\f');
  VtermScreen screen(25, 80);
  // The form feed is checked above and skipped here, as the new screen is already blank. "third"
  // has five characters, so the cursor ends in column 6 of row 3 with no line end after it.
  screen.Feed(sent.substr(1));
  EXPECT_EQ(screen.Text(1, 1, 11), "line one   ");
  EXPECT_EQ(screen.Text(2, 1, 11), "  line two ");
  EXPECT_EQ(screen.Text(3, 1, 11), "third      ");
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorCol(), 6);
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_EQ(s.cursorCol, 6);
}

}  // namespace
}  // namespace tarvo
