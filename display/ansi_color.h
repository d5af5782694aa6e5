// The SGR sequence of a PC colour pair, for the screen routines that build
// whole strings of output at once.
#pragma once

#include <array>
#include <string>

#include "dropfile/caller_record.h"

namespace tarvo {

// Every colour sequence is exactly this long: ESC "[a;3c;4cm".
inline constexpr size_t kColorLength = 10;

// ESC "[0;31;40m" for red on black; bright white on black for a caller
// without colour and for colours outside the PC ranges.
std::array<char, kColorLength> ColorSequence(const CallerRecord& caller, int fg, int bg);

void AppendColor(const CallerRecord& caller, int fg, int bg, std::string& out);

// The same split in two: fgText is ESC "[a;3c;" and bgText "4cm".
struct AnsiColorTexts {
  std::string fgText;
  std::string bgText;
};
AnsiColorTexts AnsiColor(const CallerRecord& caller, int fg, int bg);

}  // namespace tarvo
