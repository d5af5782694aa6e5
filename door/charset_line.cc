// A UTF-8 character is one key: Available reads on until the line's bytes
// make one (or run out), and holds it for the Read that follows.
#include "door/charset_line.h"

#include <optional>

namespace tarvo {

void CharsetLine::Flush() {
  fromUtf8_.Reset();
  taken_ = -1;
  line_.Flush();
}

bool CharsetLine::Available() {
  if (!Utf8()) return line_.Available();
  if (taken_ >= 0) return true;
  while (line_.Available()) {
    if (const std::optional<unsigned char> b = fromUtf8_.Take(line_.Read())) {
      taken_ = *b;
      return true;
    }
  }
  return false;
}

unsigned char CharsetLine::Read() {
  if (!Utf8()) return line_.Read();
  if (!Available()) return 0;
  const auto b = static_cast<unsigned char>(taken_);
  taken_ = -1;
  return b;
}

void CharsetLine::Send(std::string_view bytes) {
  if (!Utf8()) {
    line_.Send(bytes);
    return;
  }
  encoded_.clear();
  toUtf8_.Append(bytes, encoded_);
  line_.Send(encoded_);
}

}  // namespace tarvo
