#include "display/display.h"

#include <string>

#include "display/ansi_color.h"
#include "display/ansi_digit.h"
#include "display/operator_bars.h"

namespace tarvo {

namespace {

char AnsiDigitChar(int pc) { return static_cast<char>('0' + AnsiDigit(pc)); }

// Background 8 to 31 wraps into 0 to 7; 32 and above is black.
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
  StatusLine(s, 1);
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
  if (!caller.LocalMode) s.line.Send(caller.AnsiDetected ? std::string_view(clearText) : "\f");
  if (!caller.LocalDisplay) return;
  s.console.MoveCursor(1, 1);
  s.console.Write(clearText + "\r\n");
  RepaintOperatorBars(s);
}

}  // namespace

std::array<char, kColorLength> ColorSequence(const CallerRecord& caller, int fg, int bg) {
  if (!caller.ColorMode || fg < 0 || fg > 15) fg = 15;
  if (!caller.ColorMode || bg < 1 || bg > 7) bg = 0;
  return {'\x1b', '[', fg > 7 ? '1' : '0', ';', '3', AnsiDigitChar(fg),
          ';',    '4', AnsiDigitChar(bg),  'm'};
}

void AppendColor(const CallerRecord& caller, int fg, int bg, std::string& out) {
  const std::array<char, kColorLength> sequence = ColorSequence(caller, fg, bg);
  out.append(sequence.data(), sequence.size());
}

void AnsiColor(const CallerRecord& caller, int fg, int bg, std::string& fgText,
               std::string& bgText) {
  const std::array<char, kColorLength> sequence = ColorSequence(caller, fg, bg);
  fgText.assign(sequence.data(), 7);
  bgText.assign(sequence.data() + 7, 3);
}

void ClearScreen(Session& s, int16_t& bg) {
  bg = NormalisedBackground(bg);
  ClearBothScreens(s, bg);
}

void ClearScreen(Session& s, int bg) { ClearBothScreens(s, NormalisedBackground(bg)); }

}  // namespace tarvo
