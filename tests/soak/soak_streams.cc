// Most pieces are keys that lead somewhere (Enter, a screen's number, a vote),
// so the calls reach every prompt and wait; the rest is what a line noisy
// or hostile sends.
#include "soak/soak_streams.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvo::soak {
namespace {

std::string Printable(Random& random, int most) {
  std::string text;
  for (int n = Between(random, 1, most); n > 0; --n)
    text += static_cast<char>(Between(random, 32, 126));
  return text;
}

std::string Controls(Random& random) {
  std::string bytes;
  for (int n = Between(random, 1, 6); n > 0; --n) {
    const int c = Between(random, 0, 33);
    bytes += static_cast<char>(c == 32 ? 0x7f : c == 33 ? Between(random, 0x80, 0x9f) : c);
  }
  return bytes;
}

std::string Escape(Random& random) {
  static constexpr std::array<std::string_view, 14> kKnown = {
      "\x1b[A",   "\x1b[B",    "\x1b[C",    "\x1b[D",      "\x1bOA",  "\x1bOP",
      "\x1b[15~", "\x1b[1;5H", "\x1b[200~", "\x1b[?1049h", "\x1b[2J", "\x1b[99999999999999999999m",
      "\x1b[",    "\x1bO"};
  switch (Between(random, 0, 3)) {
    case 0:
      return std::string(kKnown[static_cast<size_t>(Between(random, 0, kKnown.size() - 1))]);
    case 1: {  // CSI with random parameters and a random final byte
      std::string csi = "\x1b[";
      for (int n = Between(random, 0, 12); n > 0; --n)
        csi += static_cast<char>(Between(random, 0x30, 0x3f));
      return csi + static_cast<char>(Between(random, 0x40, 0x7e));
    }
    case 2:  // OSC, ended by BEL, by ST, or not at all
      return "\x1b]" + std::to_string(Between(random, 0, 52)) + ";" + Printable(random, 40) +
             (Chance(random, 40)   ? "\x07"
              : Chance(random, 60) ? "\x1b\\"
                                   : "");
    default:  // DCS, SOS, PM, APC and lone ESCs
      return std::string("\x1b") + "PX^_"[Between(random, 0, 3)] + Printable(random, 20) +
             (Chance(random, 50) ? "\x1b\\" : "\x1b");
  }
}

std::string CursorReport(Random& random) {
  return "\x1b[" + std::to_string(Between(random, 0, 300)) + ";" +
         std::to_string(Between(random, 0, 300)) + "R";
}

std::string Telnet(Random& random) {
  const auto b = [](int c) { return static_cast<char>(c); };
  switch (Between(random, 0, 4)) {
    case 0:  // WILL, WONT, DO or DONT an option
      return {b(255), b(Between(random, 251, 254)), b(Between(random, 0, 255))};
    case 1:  // a window size
      return {
          b(255), b(250), b(31), b(0), b(Between(random, 0, 255)), b(0), b(Between(random, 0, 255)),
          b(255), b(240)};
    case 2: {  // a subnegotiation never ended, or very long
      std::string sb = {b(255), b(250), b(24), b(0)};
      sb += Printable(random, 300);
      if (Chance(random, 50)) sb += {b(255), b(240)};
      return sb;
    }
    case 3:  // IAC IAC (a 255 byte), NOP, break, go-ahead
      return {b(255), b(Between(random, 240, 255))};
    default:  // CR NUL and CR LF as a telnet client sends Enter
      return Chance(random, 50) ? std::string("\r\0", 2) : "\r\n";
  }
}

// A flood of bytes that lead nowhere, enough to fill the line's buffers. Each
// wrong answer at the menu draws it again, so a larger one would keep the
// door busy for minutes after it (as it should).
std::string Flood(Random& random) {
  const size_t size = static_cast<size_t>(Between(random, 1000, 4000));
  if (Chance(random, 50)) return std::string(size, "x \xb0\0"[Between(random, 0, 3)]);
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(Between(random, 0, 255));
    bytes += c == '\r' || c == '\n' ? 'x' : c;
  }
  return bytes;
}

std::string Keys(Random& random) {
  static constexpr std::array<std::string_view, 14> kKeys = {
      "\r", "\r", "\r", "v\r", "V", "r\r", "1\r", "3\r", "10\r", "7", "\b", "\x7f", " ", "n"};
  std::string keys(kKeys[static_cast<size_t>(Between(random, 0, kKeys.size() - 1))]);
  if (Between(random, 0, 999) < 5) keys = "q\r";
  return keys;
}

}  // namespace

std::string CallerChunk(Random& random) {
  const int pick = Between(random, 0, 99);
  if (pick < 50) return Keys(random);
  if (pick < 62) return Printable(random, 30);
  if (pick < 70) return Controls(random);
  if (pick < 80) return Escape(random);
  if (pick < 85) return CursorReport(random);
  if (pick < 93) return Telnet(random);
  if (pick < 98) return std::string(static_cast<size_t>(Between(random, 1, 8)), '\0');
  return Flood(random);
}

std::string OperatorChunk(Random& random) {
  static constexpr std::array<std::string_view, 19> kKeys = {
      "\x1b[A",   "\x1b[B",   "\x1b[C",   "\x1b[D",  "\x1b[H", "\x1bOR", "\x1bOS",
      "\x1b[18~", "\x1b[20~", "\x1b[21~", "\x1b",    "\x1bn",  "\x1bx",  "\x1b[1~",
      "\x1b[15~", "\x1b[11~", "\xee",     "\x1b[5~", "\x1b[6~"};
  const int pick = Between(random, 0, 99);
  if (pick < 45)
    return std::string(kKeys[static_cast<size_t>(Between(random, 0, kKeys.size() - 1))]);
  if (pick < 70) return Printable(random, 20);
  if (pick < 80) return Controls(random);
  if (pick < 92) return Escape(random);
  if (pick < 96) return CursorReport(random);
  if (Between(random, 0, 99) < 5) return "\x1b[19~";  // F8: the caller goes back to the BBS
  return std::string("\x1b") + "\x1b";
}

bool WithoutTimeGiven::GivesTime(const std::string& piece) const {
  constexpr char kUp = 72;
  constexpr char kF10 = 68;
  KeyDecoder trial = typed_;
  trial.Feed(piece, 0);
  for (std::string key; !(key = trial.NextWhole()).empty();) {
    if (key.size() == 2 && key[0] == '\0' && (key[1] == kUp || key[1] == kF10)) return true;
  }
  return false;
}

std::string WithoutTimeGiven::Pass(const std::string& piece) {
  std::string passed = piece;
  if (GivesTime(passed)) std::erase(passed, '\x1b');
  if (GivesTime(passed)) passed.clear();
  typed_.Feed(passed, 0);
  while (!typed_.NextWhole().empty()) {
  }
  return passed;
}

}  // namespace tarvo::soak
