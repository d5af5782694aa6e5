// The PC character set and UTF-8, both ways, on the glyph table the consoles
// use: the door's byte stream (PC text with ANSI sequences in it) as a UTF-8
// terminal must get it to show what a PC shows, and a UTF-8 character back to
// the PC byte that has its glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/caller_record.h"

namespace tarvo {

// The door's stream for a UTF-8 terminal. Outside escape sequences the bytes
// 128-255, the arrows 24-26 and DEL become the Unicode forms of their PC
// glyphs; every other byte (the controls, ESC and the bytes of its
// sequences) goes as it is. A sequence split across calls is followed whole;
// a byte from 128 up inside one ends it (CAN) and is shown as its glyph.
class PcToUtf8Stream {
 public:
  void Append(std::string_view bytes, std::string& out);

 private:
  enum class Escape : uint8_t { kNone, kEsc, kCsi };
  bool EndsSequenceAsText(unsigned char c, std::string& out);
  Escape escape_ = Escape::kNone;
};

// The PC byte (127-255) whose glyph the UTF-8 character is, if any.
std::optional<unsigned char> PcByteOfUtf8(std::string_view character);

// "CP437" or "UTF-8", as the operator's screens and the tools name it.
std::string_view CharsetName(CallerCharset charset);

}  // namespace tarvo
