// What the caller's terminal receives from the screen routines, byte for byte.
// Expected bytes are written in visible form (\e for ESC, \r\n, \a, \f).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/ansi_color.h"
#include "display/clear_screen.h"
#include "display/clreol.h"
#include "display/print_at.h"
#include "support/fakes.h"
#include "visible_bytes.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::Visible;

// Each table row starts from the same fake session, adjusts it with setup, runs one drawing action
// and compares everything the line was sent, in visible form, with the expected text. The session
// also tracks the door's own cursor, which must stay right even when no bytes go out. Separate
// tests below check the parts behind those bytes: the colour texts, the background that
// ClearScreen settles on and the start column of centred text.
struct GoldenCase {
  const char* name;
  std::function<void(Session&)> setup;  // from an ANSI caller in colour at 1,1
  std::function<void(Session&)> action;
  const char* sent;  // visible form
  int row = 0;       // the door's cursor afterwards (0: not checked)
  int col = 0;
};

// The setup for rows that need no change. The loop calls setup unconditionally, and an empty
// std::function would throw there.
void Plain(Session&) {}

// Markers take no column: "^x^ and ^y^" shows the seven characters "x and y", so from column 1 the
// cursor ends at 8. Each pair is closed by a reset, after which the text's own colours are sent
// again. A marker without a partner is printed as it stands, so "a@b" from column 10 ends at 13.
const GoldenCase kCases[] = {
    {"ClearScreen 12", Plain, [](Session& s) { ClearScreen(s, 12); }, R"(\e[1;37;41m\e[2J\e[H)", 1,
     1},
    {"ClearScreen without colour", [](Session& s) { s.caller.ColorMode = false; },
     [](Session& s) { ClearScreen(s, 4); }, R"(\e[1;37;40m\e[2J\e[H)"},
    {"ClearScreen without ANSI", [](Session& s) { s.caller.AnsiDetected = false; },
     [](Session& s) { ClearScreen(s, 1); }, R"(\f)"},
    {"ClearScreen local", [](Session& s) { s.caller.LocalMode = true; },
     [](Session& s) { ClearScreen(s, 0); }, ""},
    {"ClrEol row 24", Plain, [](Session& s) { ClrEol(s, 24, 1, 0); }, "", 1, 1},
    {"ClrEol column 80", Plain, [](Session& s) { ClrEol(s, 5, 80, 0); }, "", 1, 1},
    {"ClrEol 23,1", Plain, [](Session& s) { ClrEol(s, 23, 1, 0); },
     R"(\e[23;1f\e[0;30;40m\e[0m\e[1;37;40m\e[0K)", 23, 1},
    {"ClrEol in blue", Plain, [](Session& s) { ClrEol(s, 5, 10, 1); },
     R"(\e[5;10f\e[0;30;40m\e[0m\e[1;37;44m\e[0K)", 5, 10},
    {"ClrEol without ANSI", [](Session& s) { s.caller.AnsiDetected = false; },
     [](Session& s) { ClrEol(s, 23, 1, 0); }, "", 23, 1},
    {"marker without partner", Plain,
     [](Session& s) { PrintAt(s, "a@b", {.fg = 7, .row = 5, .col = 10}); },
     R"(\e[5;10f\e[0;37;40ma@b\e[0m)", 5, 13},
    {"two pairs", Plain,
     [](Session& s) { PrintAt(s, "^x^ and ^y^", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[1;31;40mx\e[0m\e[0;37;40m and )"
     R"(\e[0m\e[1;31;40my\e[0m\e[0;37;40m\e[0m)",
     1, 8},
    {"dim prefix", Plain,
     [](Session& s) { PrintAt(s, "*^x^ and ^y^", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[0;31;40mx\e[0m\e[0;37;40m and )"
     R"(\e[0m\e[1;31;40my\e[0m\e[0;37;40m\e[0m)",
     1, 8},
    {"dim blinking prefix %*", Plain,
     [](Session& s) { PrintAt(s, "%*^x^", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[5;31;40mx\e[0m\e[0;37;40m\e[0m)", 1, 2},
    {"dim blinking prefix *%", Plain,
     [](Session& s) { PrintAt(s, "*%^x^", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[5;31;40mx\e[0m\e[0;37;40m\e[0m)", 1, 2},
    {"bright blinking prefix %", Plain,
     [](Session& s) { PrintAt(s, "%^x^", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[1;31;40m\e[5;31;40mx\e[0m\e[0;37;40m\e[0m)", 1, 2},
    {"every marker's colour", Plain,
     [](Session& s) { PrintAt(s, "@a@|b|{c{}d}`e`~f~", {.fg = 7, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[0;37;40m\e[0m\e[1;36;40ma\e[0m\e[0;37;40m\e[0m\e[1;35;40mb\e[0m\e[0;37;40m)"
     R"(\e[0m\e[1;33;40mc\e[0m\e[0;37;40m\e[0m\e[1;37;40md\e[0m\e[0;37;40m)"
     R"(\e[0m\e[1;32;40me\e[0m\e[0;37;40m\e[0m\e[1;34;40mf\e[0m\e[0;37;40m\e[0m)",
     1, 7},
    {"literal next", [](Session& s) { s.literalNext = true; },
     [](Session& s) {
       // With literalNext set the markers are plain characters, so three columns are used and the
       // cursor goes from 1 to 4. The row and column are left at 0, which keeps the position.
       PrintAt(s, "^x^", {.fg = 7});
       // The flag serves a single call; left set, it would make the next text show its markers.
       EXPECT_FALSE(s.literalNext);
     },
     R"(\e[1;1f\e[0;37;40m^x^\e[0m)", 1, 4},
    {"ANSI without colour", [](Session& s) { s.caller.ColorMode = false; },
     [](Session& s) {
       // Without colour the position and the final reset are still sent, but the colours and the
       // blinking leave no trace. The markers are dropped: "x y" is three columns, from 4 to 7.
       PrintAt(s, "^x^ y", {.fg = 12, .bg = 1, .blink = true, .row = 3, .col = 4});
     },
     R"(\e[3;4fx y\e[0m)", 3, 7},
    {"no ANSI", [](Session& s) { s.caller.AnsiDetected = false; },
     [](Session& s) {
       // Without ANSI only the visible text goes out, with the % prefix removed too. The cursor is
       // still recorded as if the move had been made.
       PrintAt(s, "%^x^ y", {.fg = 12, .bg = 1, .blink = true, .row = 3, .col = 4});
     },
     "x y", 3, 7},
    {"bell to the caller", Plain,
     [](Session& s) { PrintAt(s, "Hi", {.bell = true, .row = 2, .col = 2}); },
     R"(\e[2;2f\e[1;37;40mHi\e[0m\a)", 2, 4},
    {"whole text blinks, bright", Plain,
     [](Session& s) { PrintAt(s, "Hi", {.fg = 14, .bg = 1, .blink = true, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[1;33;44m\e[5;33;44mHi\e[0m)"},
    {"whole text blinks, dim", Plain,
     [](Session& s) { PrintAt(s, "Hi", {.fg = 4, .blink = true, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[5;31;40mHi\e[0m)"},
    {"blinking text with a pair", Plain,
     [](Session& s) {
       // The pair keeps the text's blue background (44) but not its blinking. After it both the
       // bright and the blinking sequence are sent again, because the reset cleared them.
       PrintAt(s, "a^b^c", {.fg = 14, .bg = 1, .blink = true, .row = 1, .col = 1});
     },
     R"(\e[1;1f\e[1;33;44m\e[5;33;44ma\e[0m\e[1;31;44mb\e[0m\e[1;33;44m\e[5;33;44mc\e[0m)"},
    {"colours out of range", Plain,
     [](Session& s) { PrintAt(s, "x", {.fg = 20, .bg = 9, .row = 1, .col = 1}); },
     R"(\e[1;1f\e[1;37;40mx\e[0m)"},
    {"row and column 0 keep the position", [](Session& s) { s.cursorRow = 7, s.cursorCol = 9; },
     [](Session& s) { PrintAt(s, "x", {.fg = 7}); }, R"(\e[7;9f\e[0;37;40mx\e[0m)", 7, 10},
    {"row 30 and column 95 are clamped", Plain,
     [](Session& s) { PrintAt(s, "x", {.fg = 7, .row = 30, .col = 95}); },
     R"(\e[23;80f\e[0;37;40mx\e[0m)", 23, 80},
    {"line end after the text", [](Session& s) { s.cursorRow = 23; },
     [](Session& s) { PrintAt(s, "x", {.fg = 7, .col = 5, .newLine = true}); },
     R"(\e[23;5f\e[0;37;40mx\e[0m\r\n\r\n)", 23, 1},
    {"NewLines(3) at row 22", [](Session& s) { s.cursorRow = 22, s.cursorCol = 9; },
     [](Session& s) { NewLines(s, 3); }, R"(\r\n\r\n\r\n\r\n\r\n)", 23, 1},
    {"NewLines(0)", [](Session& s) { s.cursorRow = 4, s.cursorCol = 9; },
     [](Session& s) { NewLines(s, 0); }, "", 4, 9},
    {"the press-Enter prompt with a blinking key", Plain,
     [](Session& s) {
       // Centring overrides column 1. The visible prompt is 27 characters, so it starts at (80 -
       // 27) / 2 = 26 and ends with the cursor at 26 + 27 = 53. The % makes the word between the }
       // markers blink.
       PrintAt(s, " Press <%}ENTER}> to Continue ",
               {.fg = 12, .row = 23, .col = 1, .centre = true});
     },
     R"(\e[23;26f\e[1;31;40m Press <\e[0m\e[1;37;40m\e[5;37;40mENTER\e[0m)"
     R"(\e[1;31;40m> to Continue \e[0m)",
     23, 53},
    {"the press-Enter prompt without ANSI", [](Session& s) { s.caller.AnsiDetected = false; },
     [](Session& s) {
       // The same prompt must give the same cursor, 23,53, although no move is sent.
       PrintAt(s, " Press <%}ENTER}> to Continue ",
               {.fg = 12, .row = 23, .col = 1, .centre = true});
     },
     " Press <ENTER> to Continue ", 23, 53},
    {"local mode sends nothing", [](Session& s) { s.caller.LocalMode = true; },
     [](Session& s) {
       // The line end takes the recorded cursor from row 1 to 2,1, where ClrEol then leaves it.
       // Text, bell, line end and erasing all stay off the line.
       PrintAt(s, "x", {.fg = 7, .bell = true, .row = 1, .col = 1, .newLine = true});
       ClrEol(s, 2, 1, 0);
     },
     "", 2, 1},
};

TEST(GoldenBytes, WhatTheCallerReceives) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeSession f;
    // The open line and both caller flags are set before setup runs, so a row can switch off just
    // the one it is about. Setting them afterwards would undo the row's change.
    f.line.open = true;
    f.caller.AnsiDetected = true;
    f.caller.ColorMode = true;
    c.setup(f.session);
    c.action(f.session);
    EXPECT_EQ(Visible(f.line.sent), c.sent);
    if (c.row != 0) {
      EXPECT_EQ(f.session.cursorRow, c.row);
      EXPECT_EQ(f.session.cursorCol, c.col);
    }
  }
}

// The two texts join into one sequence: fgText ends in a semicolon and bgText supplies the rest up
// to the m. PC colours number red and blue the other way round from ANSI, so 1 becomes 4, 3
// becomes 6, and back.
TEST(AnsiColor, TextsOfThePair) {
  struct Case {
    int fg, bg;
    bool colour;
    const char* fgText;
    const char* bgText;
  };
  // A foreground of 8 or more is sent as bold plus its low three bits: 14 is 8 + 6, and 6 maps to
  // 3, giving 1;33. Out of range, the foreground falls back to 15 and the background to 0, each on
  // its own, as {4, 8} shows. Without colour mode the pair is always white on black.
  const Case cases[] = {
      {0, 0, true, R"(\e[0;30;)", "40m"},   {1, 4, true, R"(\e[0;34;)", "41m"},
      {6, 3, true, R"(\e[0;33;)", "46m"},   {7, 7, true, R"(\e[0;37;)", "47m"},
      {8, 1, true, R"(\e[1;30;)", "44m"},   {14, 6, true, R"(\e[1;33;)", "43m"},
      {15, 0, true, R"(\e[1;37;)", "40m"},  {20, 9, true, R"(\e[1;37;)", "40m"},
      {-1, -1, true, R"(\e[1;37;)", "40m"}, {4, 8, true, R"(\e[0;31;)", "40m"},
      {4, 1, false, R"(\e[1;37;)", "40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fg) + " on " + std::to_string(c.bg));
    CallerRecord caller;
    caller.ColorMode = c.colour;
    const AnsiColorTexts texts = AnsiColor(caller, c.fg, c.bg);
    EXPECT_EQ(Visible(texts.fgText), c.fgText);
    EXPECT_EQ(texts.bgText, c.bgText);
  }
}

// ClearScreen returns the background it used. Values up to 31 lose their bright and blink bits, so
// 27 gives 27 - 24 = 3; larger ones give 0, even 99, whose low three bits are 3. A negative value
// comes back unchanged.
TEST(ClearScreen, NormalisesTheBackground) {
  const int cases[][2] = {{12, 4}, {8, 0},  {20, 4}, {27, 3}, {31, 7},
                          {32, 0}, {99, 0}, {5, 5},  {0, 0},  {-3, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    FakeSession f;
    EXPECT_EQ(ClearScreen(f.session, c[0]), c[1]);
  }
}

// The start column is (80 - length) / 2 rounded down, but at least 1: 76 gives 2, while 79 gives 0
// and is raised to 1.
TEST(PrintAt, CentresTheVisibleText) {
  // visible length, expected start column (81: not centred, stays at 5)
  const int cases[][2] = {{27, 26}, {0, 40}, {76, 2}, {78, 1}, {79, 1}, {80, 1}, {81, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    FakeSession f;
    f.line.open = true;
    f.caller.AnsiDetected = true;
    // The two braces are a marker pair and must not count: with 80 x's the string has 82
    // characters and is still centred.
    const std::string text = "{" + std::string(static_cast<size_t>(c[0]), 'x') + "{";
    PrintAt(f.session, text, {.fg = 7, .row = 1, .col = 5, .centre = true});
    // rfind with position 0 matches only at the start of the sent bytes. The closing f keeps an
    // expected column 2 from matching 26.
    EXPECT_EQ(f.line.sent.rfind("\x1b[1;" + std::to_string(c[1]) + "f", 0), 0u)
        << Visible(f.line.sent.substr(0, 10));
  }
}

}  // namespace
}  // namespace tarvo
