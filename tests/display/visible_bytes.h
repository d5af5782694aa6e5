// Bytes with their control characters spelled out (ESC as \e, CR as \r ...),
// so that a failed comparison of terminal output reads as a diff.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvo::testing {

inline std::string Visible(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    switch (c) {
      case 27:
        out += "\\e";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 32 || c >= 127) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace tarvo::testing
