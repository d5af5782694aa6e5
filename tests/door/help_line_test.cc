// The operator's help bar: the keys from the operator-key table with the
// switches they flip, the way back to the status bar, and arrows that stay
// text on a console outside UTF-8.
#include "door/help_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"
#include "support/operator_bars_fixture.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::Bars;
using testing::VtermScreen;

constexpr const char* kSwitchRow =
    "  F3=Print[%]  F4=Page[%]  F5=Shell  F7=Alarm[%]  F8=Dump  F9=Display  F10=Chat ";

std::string SwitchRow(char print, char page, char alarm) {
  std::string row = kSwitchRow;
  row[11] = print;
  row[23] = page;
  row[46] = alarm;
  return row;
}

TEST(HelpLine, KeysAndSwitches) {
  const struct {
    bool print, page, alarm;
  } cases[] = {
      {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.print) + std::to_string(c.page) + std::to_string(c.alarm));
    Bars b;
    b.Draw();
    b.f.caller.PrinterOn = c.print;
    b.f.caller.PageBell = c.page;
    b.f.caller.CallerAlarm = c.alarm;
    b.s.cursorRow = 25;  // kept inside the text window
    b.s.cursorCol = 7;
    HelpLine(b.s);
    VtermScreen& screen = b.Render();
    EXPECT_EQ(screen.Text(24, 1, 80),
              "7  ↑ = Add Time     ↓ = Subtract Time     → = Add Level     ← = Subtract Level  ");
    EXPECT_EQ(screen.RowText(25),
              SwitchRow(c.print ? 'Y' : 'N', c.page ? 'Y' : 'N', c.alarm ? 'Y' : 'N'));
    EXPECT_EQ(screen.CellAt(24, 1).bg, 4);
    EXPECT_EQ(screen.CellAt(24, 3).bg, 7);
    EXPECT_EQ(screen.CellAt(25, 12).fg, 0);
    EXPECT_EQ(b.s.cursorRow, 23);
    EXPECT_EQ(screen.CursorRow(), 23);
    EXPECT_EQ(screen.CursorCol(), 7);
  }
}

TEST(HelpLine, PcboardKeysAndTheWayBack) {
  Bars b;
  b.f.caller.DropFileKind = kUsersSys;
  b.f.caller.NodeNumber = 12;
  b.Draw();
  HelpLine(b.s);
  EXPECT_EQ(b.Render().Text(24, 1, 80),
            "12ALT-N = NEXT   ALT-X = DOS    ↑ = Time+   ↓ = Time-   → = Level+   ← = Level- ");
  HelpLine(b.s);
  EXPECT_FALSE(b.s.helpShown);
  VtermScreen& screen = b.Render();
  EXPECT_EQ(screen.Text(24, 1, 20), "12(38400E) JOHN DOE ");
  EXPECT_EQ(screen.Text(25, 60, 9), "HOME=Help");
}

// A console outside UTF-8 translates no PC glyph: the arrows are shown as
// ASCII stand-ins, and none of them goes out as a control (27 would be an
// ESC that takes the text after it for a sequence).
TEST(HelpLine, ArrowsOnAConsoleWithoutUtf8) {
  const struct {
    int16_t kind;
    const char* keys;
  } cases[] = {
      {.kind = kDoorSys,
       .keys = "7  ^ = Add Time     v = Subtract Time     > = Add Level     < = Subtract Level  "},
      {.kind = kUsersSys,
       .keys = "7 ALT-N = NEXT   ALT-X = DOS    ^ = Time+   v = Time-   > = Level+   < = Level- "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Bars b;
    b.f.caller.DropFileKind = c.kind;
    Session plain{b.f.caller, b.f.line, b.f.console, b.f.clock, b.f.wait};
    HelpLine(plain);
    EXPECT_EQ(b.f.console.output.find_first_of("\x18\x19\x1a"), std::string::npos);
    EXPECT_EQ(b.f.console.output.find("\x1b "), std::string::npos);
    VtermScreen screen;
    screen.Feed(b.f.console.output);
    EXPECT_EQ(screen.RowText(24), c.keys);
  }
}

TEST(HelpLine, WithoutLocalDisplayOnlyFlipsTheFlag) {
  Bars b;
  b.f.caller.LocalDisplay = false;
  HelpLine(b.s);
  EXPECT_TRUE(b.s.helpShown);
  HelpLine(b.s);
  EXPECT_FALSE(b.s.helpShown);
  EXPECT_EQ(b.console.output, "");
}

}  // namespace
}  // namespace tarvo
