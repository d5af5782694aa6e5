// Each output form has its own escape for the characters it cannot carry, all
// built from one conversion of PC text to Unicode.
#include "ballot_tool/text_forms.h"

#include <cstdio>

#include "base/text.h"
#include "display/ansi_console.h"

namespace tarvo {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string Hex(const char* format, unsigned char c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, c);
  return buf;
}

// Each byte of PC text as special gives it (when it gives anything), else the
// upper half as Unicode and the rest as it is.
template <typename Special>
std::string Convert(std::string_view pcText, Special special) {
  std::string out;
  for (const char ch : pcText) {
    const auto c = static_cast<unsigned char>(ch);
    if (const std::string s = special(c); !s.empty()) {
      out += s;
    } else if (c >= 0x80) {
      out += Cp437ToUtf8(c);
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string TerminalText(std::string_view pcText, bool utf8) {
  return Convert(pcText, [utf8](unsigned char c) -> std::string {
    if (IsControl(c)) return Hex("\\x%02x", c);
    if (c >= 0x80 && !utf8) return "?";
    return {};
  });
}

std::string JsonString(std::string_view pcText) {
  return "\"" +
         Convert(pcText,
                 [](unsigned char c) -> std::string {
                   if (IsControl(c)) return Hex("\\u%04x", c);
                   if (c == '"' || c == '\\') return std::string("\\") + static_cast<char>(c);
                   return {};
                 }) +
         "\"";
}

// A spreadsheet takes a cell that begins with one of these as a formula
// (quoted or not); an apostrophe in front makes it text.
std::string CsvField(std::string_view pcText) {
  const std::string text = BlankControls(pcText);
  const bool formula =
      !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
  return (formula ? "\"'" : "\"") +
         Convert(text,
                 [](unsigned char c) -> std::string {
                   if (c == '"') return "\"\"";
                   return {};
                 }) +
         "\"";
}

std::string HtmlText(std::string_view pcText) {
  return HtmlUtf8Text(Convert(pcText, [](unsigned char) { return std::string(); }));
}

// No byte below 0x80 is part of a longer UTF-8 character, so each byte is
// escaped on its own.
std::string HtmlUtf8Text(std::string_view utf8) {
  std::string out;
  for (const char ch : utf8) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (IsControl(static_cast<unsigned char>(ch))) {
          out += "\xEF\xBF\xBD";
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace tarvo
