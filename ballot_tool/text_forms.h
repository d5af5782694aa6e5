// The ballot's texts are PC text (code page 437) and partly the callers' own
// (voters' names), so they are turned into what each output can carry: a
// terminal never gets a control byte from them, JSON, CSV and HTML get
// Unicode.
#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// For the sysop's terminal: control bytes as \xHH, the PC character set's
// upper half as Unicode (utf8) or "?".
std::string TerminalText(std::string_view pcText, bool utf8);

std::string JsonString(std::string_view pcText);  // quoted and escaped
// Quoted, "" for ", controls as blanks, and an apostrophe in front of a text
// that begins with =, +, - or @, so that no spreadsheet runs it as a formula.
std::string CsvField(std::string_view pcText);
std::string HtmlText(std::string_view pcText);    // &, <, >, " escaped; controls as U+FFFD
std::string HtmlUtf8Text(std::string_view utf8);  // the same for text already in Unicode

}  // namespace tarvo
