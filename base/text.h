// The conversions every reader shares: the numeric value of a text, its
// rounding into 16- and 32-bit fields, and trimming of blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// The numeric value of a text: leading blanks, tabs and line feeds skipped; a
// sign and a decimal number with an optional point and E or D exponent read as
// far as they go; "&H" hex, "&O" or a bare "&" octal; 0 when there is none.
double NumericValue(std::string_view text);

// Stored into an integer field: rounded to the nearest integer, halves to
// even, and clamped to the field's range (never wrapped).
int16_t ToInt16(double value);
int32_t ToInt32(double value);
int16_t NumberInt16(std::string_view text);  // ToInt16(NumericValue(text))
int32_t NumberInt32(std::string_view text);

// Leading and trailing blanks (the space character only) removed.
std::string Trim(std::string_view text);
// True for one or more decimal digits and nothing else.
bool AllDigits(std::string_view text);
std::string UpperCase(std::string_view text);  // ASCII letters only
std::string LowerCase(std::string_view text);

// The one form of a text from outside (a caller's name, a typed answer) in
// a line of the ballot's files: every C0 control and DEL a blank, so that it
// stays one line, plays nothing on a terminal that shows the file, and
// compares as it was written. Bytes from 0x80 up are PC letters and stay.
std::string BlankControls(std::string_view text);

// The text for a message, a log or a listing: printable ASCII as it is,
// every other byte as \xNN, so that no drop-file byte reaches a terminal
// (or a sysop reading the log) as a control.
std::string Printable(std::string_view text);
// The same in double quotes.
std::string Quoted(std::string_view text);

// A number in decimal, "-" before negatives, no blanks.
std::string Decimal(int64_t value);
// With sign position: a blank before a non-negative number, "-" before a negative.
std::string SignedDecimal(int64_t value);

}  // namespace tarvo
