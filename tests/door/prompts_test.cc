// The press-a-key prompts for ANSI and plain callers.
#include "door/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "door/input_fixture.h"

namespace tarvo::testing {
namespace {

// The prompt is 27 characters with its blanks, so centring gives (80 - 27) / 2 = 26, rounded down,
// as the column both screens are read at. The saved cursor of row 10, column 5 must be back in the
// session afterwards, with no line end sent, so a door can prompt without losing its place on the
// screen.
TEST_F(InputTest, AnsiPromptIsCentredOnRow23AndErasedAfterTheKey) {
  s.cursorRow = 10;
  s.cursorCol = 5;
  std::string shownCaller, shownLocal;
  // The screens are copied from inside the wait, because the prompt is already erased when
  // PressEnter returns. The key is typed there too, which ends that wait.
  AtWaits({[&] {
    shownCaller = CallerScreen()->Text(23, 26, 27);
    shownLocal = OperatorScreen()->Text(23, 26, 27);
    fake.line.Type("x");
  }});
  PressEnter(s);
  EXPECT_EQ(shownCaller, " Press <ENTER> to Continue ");
  EXPECT_EQ(shownLocal, shownCaller);
  EXPECT_EQ(s.inputText, "x");
  EXPECT_EQ(s.cursorRow, 10);
  EXPECT_EQ(s.cursorCol, 5);
  EXPECT_FALSE(s.skipNewline);
  EXPECT_EQ(CallerLineEnds(), 0);
  EXPECT_EQ(CallerScreen()->RowText(23), std::string(80, ' '));
  EXPECT_EQ(OperatorScreen()->RowText(23), std::string(80, ' '));
}

TEST_F(InputTest, AnsiPromptShowsEnterInBlinkingWhite) {
  fake.line.Type("\r");
  PressEnterOrExit(s);
  const std::string sent = fake.line.sent;
  const auto screenAtPrompt = std::make_unique<VtermScreen>(24, 80);
  // Row 23 is blank at the end of the stream, so the replay stops at the last move to row 23,
  // column 1, just before the erasure.
  screenAtPrompt->Feed(sent.substr(0, sent.rfind("\x1B[23;1f")));
  const int col = 19;  // 42 characters centred
  EXPECT_EQ(screenAtPrompt->Text(23, col, 42), " Press <ENTER> to Continue or <E> to Exit ");
  // The text starts with a blank at column 19, so "Press" begins at col + 1 and the E of ENTER is
  // at col + 8, column 27.
  EXPECT_TRUE(screenAtPrompt->CellAt(23, col + 8).blink);
  EXPECT_EQ(screenAtPrompt->CellAt(23, col + 8).fg, 15);
  EXPECT_EQ(screenAtPrompt->CellAt(23, col + 1).fg, 12);
}

// Without ANSI there is no cursor movement, so centring is done with blanks: (80 - 25) / 2 = 27
// before this text and (80 - 40) / 2 = 20 before the longer exit prompt.
TEST_F(InputTest, PlainPromptOnRow23) {
  c.AnsiDetected = false;
  s.cursorRow = 23;
  fake.line.Type("\r");
  PressEnter(s);
  EXPECT_EQ(fake.line.sent,
            "\r\n\r\n" + std::string(27, ' ') + "Press <ENTER> to Continue" + "\r\n\r\n");
  EXPECT_EQ(s.inputText, "");
}

TEST_F(InputTest, PlainExitPromptTakesTheKey) {
  c.AnsiDetected = false;
  s.cursorRow = 23;
  fake.line.Type("e");
  EXPECT_TRUE(PressEnterOrExit(s));
  EXPECT_NE(fake.line.sent.find(std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit"),
            std::string::npos);
  // The answer keeps the case it was typed in, though a small e counts as the wish to exit.
  EXPECT_EQ(s.inputText, "e");
}

}  // namespace
}  // namespace tarvo::testing
