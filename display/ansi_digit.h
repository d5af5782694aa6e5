// The PC numbers its eight colours with blue in bit 0 and red in bit 2, ANSI
// the other way round; every colour sequence the door writes goes through
// this one exchange.
#pragma once

namespace tarvo {

// PC colour number (0 to 7) to ANSI colour digit: bits 0 and 2 exchanged.
constexpr int AnsiDigit(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

}  // namespace tarvo
