// The caller's clear and the operator's are built from one text, so both
// screens start the page in the same colour at the same place.
#include "display/clear_screen.h"

#include <string>

#include "display/ansi_color.h"
#include "display/operator_bars.h"
#include "display/print_at.h"
#include "display/status_line.h"

namespace tarvo {

namespace {

int16_t NormalisedBackground(int bg) {
  if (bg >= 32) return 0;
  if (bg >= 8) return static_cast<int16_t>(bg % 8);
  return static_cast<int16_t>(bg);
}

void RepaintOperatorBars(Session& s) {
  s.console.SetScrollRegion(1, kScreenBottomRow);
  BlankOperatorBars(s.console);
  s.console.SetColor(7, 0);
  ReturnToTextWindow(s);
  StatusLine(s, StatusBar::kWhole);
}

void ClearBothScreens(Session& s, int bg) {
  CallerRecord& caller = s.caller;
  s.cursorRow = 1;
  s.cursorCol = 1;
  std::string clearText;
  AppendColor(caller, 15, bg, clearText);
  // ANSI.SYS homes the cursor on a clear, terminals of the xterm family do
  // not: the home is spelt out so the next page starts at the top for both.
  clearText += "\x1b[2J\x1b[H";
  SendToCaller(s, caller.AnsiDetected ? std::string_view(clearText) : "\f");
  if (!caller.LocalDisplay) return;
  s.console.MoveCursor(1, 1);
  s.console.Write(clearText + "\r\n");
  RepaintOperatorBars(s);
}

}  // namespace

int16_t ClearScreen(Session& s, int bg) {
  const int16_t used = NormalisedBackground(bg);
  ClearBothScreens(s, used);
  return used;
}

}  // namespace tarvo
