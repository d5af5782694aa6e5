// Texts from outside (a caller's name from the drop file, whatever a console
// socket sends) as a terminal may be given them: the characters that a
// terminal acts on or that change how the text around them reads are never
// passed on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// Whether a terminal may show the character: not a control (C0, DEL, C1),
// not a format character (bidi controls and marks, zero-width characters,
// the byte-order mark, tags: Unicode's Cf), not a line or paragraph
// separator, not a surrogate or beyond Unicode.
bool Showable(uint32_t c);

// The UTF-8 text with each character that is not Showable, and each
// malformed sequence, as "?".
std::string PrintableText(std::string_view text);

}  // namespace tarvo
