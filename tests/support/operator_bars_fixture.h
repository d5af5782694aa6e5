// The operator's bars as a test draws them: a caller whose every figure is
// known, on a console that shows the PC glyphs, rendered by a terminal
// emulator, for the tests of the status bar and of the help bar.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "display/clear_screen.h"
#include "support/fakes.h"
#include "support/glyph_console.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {

// An 80-column row with each text placed at its column.
inline std::string RowOf(std::initializer_list<std::pair<int, std::string>> items) {
  std::string row(80, ' ');
  for (const auto& [col, text] : items)
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

// A DOOR.SYS caller at 10:05:30 who logged on at 09:50 and entered the door at
// 10:00 with an hour left, the operator watching on a console that shows the
// PC character set as glyphs.
struct Bars {
  Bars() {
    CallerRecord& c = f.caller;
    c.DropFileKind = kDoorSys;
    c.NodeNumber = 7;
    c.ConnectSpeed = "38400";
    c.ErrorCorrected = true;
    c.UserName = "JOHN DOE";
    c.ProgramTitle = "Tarvo ";
    c.VersionText = "2.1";
    c.LogonTime = "09:50";
    c.LogonMinute = 590;
    c.DoorStartMinute = 600;
    c.MinutesRemaining = 60;
    c.AnsiDetected = true;
    c.ColorMode = true;
    c.LastCallDate = "07/01/95";
    c.SecurityLevel = 110;
    c.TimesOn = 42;
    c.Uploads = 3;
    c.Downloads = 12;
    c.LocalDisplay = true;
    f.clock.SetTimeOfDay(10, 5, 30);
    f.line.open = true;
  }
  // Both bars as ClearScreen paints them.
  VtermScreen& Draw() {
    ClearScreen(s, 0);
    return Render();
  }
  VtermScreen& Render() {
    screen.Feed(console.output);
    console.output.clear();
    return screen;
  }
  FakeSession f;
  GlyphConsole console;
  Session s{f.caller, f.line, console, f.clock, f.wait};
  VtermScreen screen;
};

}  // namespace tarvo::testing
