// The ANSI console's byte stream: each screen operation written as its
// sequence, and text with the PC character set shown as UTF-8 glyphs (or as
// ASCII stand-ins), so no byte of the text can act as a control on the
// operator's terminal.
#include "display/ansi_console.h"

#include <array>
#include <string>
#include <utility>

#include "display/ansi_digit.h"

namespace tarvo {
namespace {

constexpr std::array<std::string_view, 32> kControls = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

constexpr std::string_view kDelete = "⌂";

// Printable ASCII, each its own glyph.
constexpr std::string_view kAscii =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

bool IsTerminalControl(unsigned char byte) { return byte < 32 || (byte >= 127 && byte < 160); }

constexpr std::array<std::string_view, 128> kHighHalf = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0",
};

}  // namespace

std::string_view Cp437ToUtf8(unsigned char byte) {
  if (byte >= 24 && byte <= 27) return kControls[byte];
  return byte >= 128 ? kHighHalf[byte - 128] : std::string_view();
}

std::string_view Cp437Glyph(unsigned char byte) {
  if (byte < 32) return kControls[byte];
  if (byte == 127) return kDelete;
  if (byte >= 128) return kHighHalf[byte - 128];
  return kAscii.substr(byte - 32, 1);
}

void AnsiConsole::EmitOutput(std::string_view bytes) {
  lastMove_.clear();
  Emit(bytes);
}

void AnsiConsole::Write(std::string_view bytes) {
  if (!translate_) {
    EmitOutput(bytes);
    return;
  }
  EmitText(bytes);
}

void AnsiConsole::WriteText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (translate_) {
      out.append(Cp437Glyph(c));
    } else {
      out.push_back(IsTerminalControl(c) ? '?' : static_cast<char>(c));
    }
  }
  EmitOutput(out);
}

void AnsiConsole::EmitText(std::string_view bytes) {
  std::string out;
  toUtf8_.Append(bytes, out);
  EmitOutput(out);
}

void AnsiConsole::MoveCursor(int row, int col) {
  std::string move = "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  if (move == lastMove_) return;
  Emit(move);
  lastMove_ = std::move(move);
}

void AnsiConsole::ShowCursor(bool visible) {
  const int state = visible ? 1 : 0;
  if (state == visible_) return;
  visible_ = state;
  Emit(visible ? "\x1b[?25h" : "\x1b[?25l");
}

void AnsiConsole::ForgetCursor() {
  lastMove_.clear();
  visible_ = -1;
}

void AnsiConsole::SetColor(int fg, int bg) {
  const bool blink = (fg & 16) != 0;
  const int colour = fg & 15;
  std::string sgr = "\x1b[0";
  if (colour > 7) sgr += ";1";
  if (blink) sgr += ";5";
  sgr += ";3" + std::to_string(AnsiDigit(colour & 7));
  sgr += ";4" + std::to_string(AnsiDigit(bg & 7)) + "m";
  EmitOutput(sgr);
}

void AnsiConsole::SetScrollRegion(int top, int bottom) {
  EmitOutput("\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r");
}

void AnsiConsole::ClearScreen() { EmitOutput("\x1b[2J"); }

void AnsiConsole::Bell() { EmitOutput("\a"); }

}  // namespace tarvo
