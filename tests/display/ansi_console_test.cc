// The ANSI console's stream: cursor moves and visibility sent only when they
// change, output making the next move count again, and PC text translated
// around the sequences in it.
#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"
#include "support/glyph_console.h"

namespace tarvo {
namespace {

TEST(AnsiConsole, RepeatedCursorOperationsAreSentOnce) {
  testing::FakeConsole console;
  console.MoveCursor(5, 1);
  console.ShowCursor(true);
  console.MoveCursor(5, 1);
  console.ShowCursor(true);
  EXPECT_EQ(console.output, "\x1b[5;1H\x1b[?25h");
}

TEST(AnsiConsole, OutputMakesTheNextMoveCount) {
  testing::FakeConsole console;
  console.MoveCursor(5, 1);
  console.Write("x");
  console.MoveCursor(5, 1);
  console.SetScrollRegion(1, 23);  // moves the terminal's cursor home
  console.MoveCursor(5, 1);
  EXPECT_EQ(console.output, "\x1b[5;1Hx\x1b[5;1H\x1b[1;23r\x1b[5;1H");
}

TEST(AnsiConsole, VisibilityFollowsEveryChange) {
  testing::FakeConsole console;
  console.ShowCursor(true);
  console.ShowCursor(false);
  console.ShowCursor(true);
  EXPECT_EQ(console.output, "\x1b[?25h\x1b[?25l\x1b[?25h");
}

struct Translated {
  const char* title;
  std::string first;
  std::string second;  // written after first, a read later
  std::string sent;
};

// A byte from 128 up is a PC letter wherever it comes, even in the middle of
// a sequence: the terminal is told the sequence is off (CAN) and shown the
// letter, never the raw byte that it could take with the next for a control
// (C2 9B is an 8-bit CSI in UTF-8).
TEST(AnsiConsole, ABytePast127InsideASequenceIsALetterThatEndsIt) {
  const Translated cases[] = {
      {.title = "colour then letter", .first = "\x1b[31m\x82", .second = "", .sent = "\x1b[31mé"},
      {.title = "8-bit csi in a csi",
       .first = "\x1b[1;\xc2\x9b",
       .second = "6n",
       .sent = "\x1b[1;\x18┬¢6n"},
      {.title = "after esc", .first = "\x1b", .second = "\x80<", .sent = "\x1b\x18Ç<"},
      {.title = "split csi", .first = "\x1b[2", .second = "\xcc\xb8J", .sent = "\x1b[2\x18╠╕J"},
  };
  for (const Translated& c : cases) {
    testing::GlyphConsole console;
    console.Write(c.first);
    console.Write(c.second);
    EXPECT_EQ(console.output, c.sent) << c.title;
  }
}

}  // namespace
}  // namespace tarvo
