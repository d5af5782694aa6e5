// The numeric value of a text follows the classic BASIC conversion: the
// leading number is read as far as it goes and anything after it is ignored.
#include "base/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tarvo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a byte that is no hex digit. Octal uses it too, so the caller must also check the
// digit against its radix.
int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&H1F", "&O17" or "&17"; text starts at the "&".
double RadixValue(std::string_view text) {
  // Index 0 is the "&". Octal is the default, so a bare "&17" needs no letter and gives 15.
  size_t i = 1;
  int radix = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    radix = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  // Summed in a double, so a long run of digits grows instead of wrapping: "&HFFFF" is 65535,
  // which ToInt16 clamps to 32767 rather than turning into -1.
  double value = 0;
  for (; i < text.size(); ++i) {
    int digit = HexDigitValue(text[i]);
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  return value;
}

// Gives i back unchanged when no digit stands there, which is how ExponentLength tells that an
// exponent has no digits.
size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Length of the exponent part ("E+12", "D-3") at i, or 0 when there is none.
size_t ExponentLength(std::string_view text, size_t i) {
  if (i >= text.size() || (text[i] != 'E' && text[i] != 'e' && text[i] != 'D' && text[i] != 'd')) {
    return 0;
  }
  size_t j = i + 1;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  size_t end = SkipDigits(text, j);
  // In "5E+" no digit follows the sign, so the "E+" is ignored as trailing text and the value
  // stays 5.
  return end == j ? 0 : end - i;
}

// A decimal number with optional point and exponent; text starts after the sign.
double DecimalValue(std::string_view text) {
  size_t intEnd = SkipDigits(text, 0);
  size_t end = intEnd;
  if (end < text.size() && text[end] == '.') end = SkipDigits(text, end + 1);
  // A point alone is no number: "." has intEnd 0 and end 1, while ".5" has end 2 and counts.
  bool hasDigits = intEnd > 0 || end > intEnd + 1;
  if (!hasDigits) return 0;
  size_t expLength = ExponentLength(text, end);
  std::string number(text.substr(0, end));
  // std::from_chars knows only "e", so the letter is replaced: "1D+3" becomes "1e+3".
  if (expLength > 0) number += "e" + std::string(text.substr(end + 1, expLength - 1));
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The same error reports values too large and too small and leaves value untouched, so the
  // exponent's sign decides: "1E-999" gives 0, "1E999" infinity.
  if (ec == std::errc::result_out_of_range) {
    bool tiny = expLength > 1 && text[end + 1] == '-';
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return value;
}

template <typename Int>
Int RoundClamped(double value) {
  // So 2.5 gives 2 and 3.5 gives 4.
  double rounded = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (std::isnan(rounded)) return 0;
  // The limits are tested before the cast, since casting a double outside the integer's range is
  // undefined. Infinities end here too.
  if (rounded <= std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
  if (rounded >= std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

}  // namespace

double NumericValue(std::string_view text) {
  size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string_view::npos) return 0;
  text.remove_prefix(i);
  if (text[0] == '&') return RadixValue(text);
  double sign = 1;
  if (text[0] == '-' || text[0] == '+') {
    sign = text[0] == '-' ? -1 : 1;
    // What is left may be empty or start with a blank or "&"; DecimalValue finds no digits there
    // and gives zero.
    text.remove_prefix(1);
  }
  return sign * DecimalValue(text);
}

int16_t ToInt16(double value) { return RoundClamped<int16_t>(value); }
int32_t ToInt32(double value) { return RoundClamped<int32_t>(value); }
int16_t NumberInt16(std::string_view text) { return ToInt16(NumericValue(text)); }
int32_t NumberInt32(std::string_view text) { return ToInt32(NumericValue(text)); }

bool AllDigits(std::string_view text) {
  // The search finds nothing in an empty text either, hence the separate test.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Plain ranges instead of toupper keep the result independent of the locale and leave bytes
    // from 0x80 up alone.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string BlankControls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for controls without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return out;
}

std::string Printable(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that c >> 4 stays within 0 to 15 as an index: byte 0xE9 gives "\xe9".
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

std::string Decimal(int64_t value) { return std::to_string(value); }

std::string SignedDecimal(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace tarvo
