// A UTF-8 caller's typing as the PC bytes the door takes. ASCII comes through
// as it is; a whole character that has a PC glyph becomes that glyph's byte
// (é is 0x82, ░ is 0xB0); one without (€, a letter of another script) and
// any byte that is not well-formed UTF-8 are dropped, as the door drops every
// other byte no input takes. A character split across reads is taken whole.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace tarvo {

class Utf8InputFilter {
 public:
  // The byte that b completes, if any.
  std::optional<unsigned char> Take(unsigned char b);
  // Forgets a character begun (the receive buffer is being emptied).
  void Reset() { held_ = 0; }

 private:
  std::array<char, 4> bytes_{};
  size_t held_ = 0;      // bytes of the character taken so far
  size_t expected_ = 0;  // its length, from its first byte
};

}  // namespace tarvo
