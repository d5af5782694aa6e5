// A byte at a time, so the same typing gives the same bytes however the reads
// split it.
#include "door/utf8_input_filter.h"

#include <string_view>

#include "display/pc_utf8.h"

namespace tarvo {
namespace {

// The length of the character a lead byte begins, 0 for a byte that begins
// none (a continuation byte, an overlong form's lead, one past Unicode).
size_t CharacterLength(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<unsigned char> Utf8InputFilter::Take(unsigned char b) {
  if (held_ > 0) {
    if ((b & 0xC0) == 0x80) {
      bytes_[held_++] = static_cast<char>(b);
      if (held_ < expected_) return std::nullopt;
      held_ = 0;
      return PcByteOfUtf8(std::string_view(bytes_.data(), expected_));
    }
    // A character cut short: it is dropped, and b stands on its own.
    held_ = 0;
  }
  if (b < 0x80) return b;
  expected_ = CharacterLength(b);
  if (expected_ > 0) bytes_[held_++] = static_cast<char>(b);
  return std::nullopt;
}

}  // namespace tarvo
