// Both directions read the one glyph table (display/ansi_console.h), so the
// caller's terminal and the operator's console can never show a byte apart.
#include "display/pc_utf8.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/ansi_console.h"

namespace tarvo {
namespace {

constexpr unsigned char kEsc = 27;
constexpr unsigned char kDel = 127;

// Bytes that running text cannot pass as they are: ESC begins a sequence, the
// others are glyphs a UTF-8 terminal has under other numbers.
constexpr std::array<bool, 256> kAttention = [] {
  std::array<bool, 256> table{};
  for (int b = 24; b <= 27; ++b) table[b] = true;
  for (int b = kDel; b < 256; ++b) table[b] = true;
  return table;
}();

// A character's bytes in one number (the PC glyphs take at most three).
uint32_t Packed(std::string_view character) {
  uint32_t value = 0;
  for (const char c : character) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

using GlyphIndex = std::array<std::pair<uint32_t, unsigned char>, 256 - kDel>;

GlyphIndex BuildGlyphIndex() {
  GlyphIndex index{};
  for (int b = kDel; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    index[b - kDel] = {Packed(Cp437Glyph(byte)), byte};
  }
  std::sort(index.begin(), index.end());
  return index;
}

bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

// A byte from 128 up belongs to no sequence: the terminal is told the
// sequence is off (CAN) and the byte is then taken as a PC letter, so it never
// reaches the terminal raw, where two such bytes could make a character of
// its own (an 8-bit CSI, a combining stroke on a '<').
bool PcToUtf8Stream::EndsSequenceAsText(unsigned char c, std::string& out) {
  constexpr char kCancel = '\x18';
  if (c < 128) return false;
  out.push_back(kCancel);
  escape_ = Escape::kNone;
  return true;
}

// Runs that pass as they are (text between the bytes that need a glyph, a
// sequence up to its final byte) are appended whole.
void PcToUtf8Stream::Append(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 2);
  const auto byteAt = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t from = at;
    switch (escape_) {
      case Escape::kNone:
        while (at < bytes.size() && !kAttention[byteAt(at)]) ++at;
        out.append(bytes.data() + from, at - from);
        if (at == bytes.size()) return;
        if (byteAt(at) == kEsc) {
          escape_ = Escape::kEsc;
          out.push_back(static_cast<char>(kEsc));
        } else {
          out.append(Cp437Glyph(byteAt(at)));
        }
        ++at;
        break;
      case Escape::kEsc:
        if (EndsSequenceAsText(byteAt(at), out)) break;
        escape_ = byteAt(at) == '[' ? Escape::kCsi : Escape::kNone;
        out.push_back(bytes[at++]);
        break;
      case Escape::kCsi:
        while (at < bytes.size() && !IsFinalByte(byteAt(at)) && byteAt(at) < 128) ++at;
        out.append(bytes.data() + from, at - from);
        if (at == bytes.size() || EndsSequenceAsText(byteAt(at), out)) break;
        escape_ = Escape::kNone;
        out.push_back(bytes[at++]);
        break;
    }
  }
}

std::optional<unsigned char> PcByteOfUtf8(std::string_view character) {
  static const GlyphIndex index = BuildGlyphIndex();
  if (character.size() < 2 || character.size() > 3) return std::nullopt;
  const uint32_t key = Packed(character);
  const auto found =
      std::lower_bound(index.begin(), index.end(), std::pair{key, '\0'},
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  if (found == index.end() || found->first != key) return std::nullopt;
  return found->second;
}

std::string_view CharsetName(CallerCharset charset) {
  return charset == CallerCharset::kUtf8 ? "UTF-8" : "CP437";
}

}  // namespace tarvo
