// The colour sequence is built in a fixed array of its one length, with no
// string formatting, since the screen routines build one for every colour
// change of every line they send.
#include "display/ansi_color.h"

#include "display/ansi_digit.h"

namespace tarvo {

namespace {

char AnsiDigitChar(int pc) { return static_cast<char>('0' + AnsiDigit(pc)); }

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

AnsiColorTexts AnsiColor(const CallerRecord& caller, int fg, int bg) {
  const std::array<char, kColorLength> sequence = ColorSequence(caller, fg, bg);
  return {std::string(sequence.data(), 7), std::string(sequence.data() + 7, 3)};
}

}  // namespace tarvo
