// The text helpers: leading numbers read, rounded and clamped as the fields
// take them, blanks trimmed, ASCII case, signed decimals and spelt-out bytes.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace tarvo {
namespace {

struct ValueCase {
  const char* text;
  double value;
};

// Reading stops at the first character that does not fit, and what came before it counts: "4E+" is
// 4, and "&18" is octal 1 because 8 is no octal digit. D serves as an exponent letter like E, so
// "2d2" is 200.
TEST(NumericValue, ReadsTheLeadingNumberAsFarAsItGoes) {
  const ValueCase cases[] = {
      {"", 0},       {"abc", 0},     {"  \t\n42", 42},    {"42abc", 42},     {"-17", -17},
      {"+5", 5},     {"3.25", 3.25}, {".5", 0.5},         {"7.", 7},         {".", 0},
      {"-", 0},      {"1E3", 1000},  {"2d2", 200},        {"1.5e-1x", 0.15}, {"4E", 4},
      {"4E+", 4},    {"&H1F", 31},   {"&hff", 255},       {"&O17", 15},      {"&17", 15},
      {"&18", 1},    {"&H", 0},      {"&Hxyz", 0},        {"1 2", 1},        {"010", 10},
      {"- 5", 0},    {"COM1:", 0},   {"1E999", HUGE_VAL}, {"1E-999", 0},     {"32768", 32768},
      {"14:05", 14},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

// Only exact halves go to the even neighbour: 1.5 and 2.5 both give 2, whereas 2.51 gives 3.
TEST(NumericValue, RoundsHalvesToEvenWhenStored) {
  const std::pair<const char*, int16_t> cases[] = {
      {"0.5", 0}, {"1.5", 2}, {"2.5", 2}, {"-2.5", -2}, {"-3.5", -4}, {"2.4999", 2}, {"2.51", 3},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(NumberInt16(text), want) << text;
    EXPECT_EQ(NumberInt32(text), want) << text;
  }
}

// Wrapping would turn 65535 into -1 in 16 bits; the field must hold 32767 instead.
TEST(NumericValue, ClampsToTheFieldsRangeInsteadOfWrapping) {
  EXPECT_EQ(NumberInt16("32768"), INT16_MAX);
  EXPECT_EQ(NumberInt16("65535"), INT16_MAX);
  EXPECT_EQ(NumberInt16("-40000"), INT16_MIN);
  EXPECT_EQ(NumberInt16("32767"), 32767);
  EXPECT_EQ(NumberInt16("32767.4"), 32767);
  EXPECT_EQ(NumberInt32("65535"), 65535);
  EXPECT_EQ(NumberInt32("99999999999"), INT32_MAX);
  EXPECT_EQ(NumberInt32("-1E30"), INT32_MIN);
  EXPECT_EQ(NumberInt32("1E999"), INT32_MAX);
  // NaN is neither above nor below a limit, so comparing with the range cannot catch it; it has to
  // become 0.
  EXPECT_EQ(ToInt16(std::nan("")), 0);
}

TEST(Text, TrimsBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
}

TEST(Text, ChangesCaseOfAsciiLettersOnly) {
  EXPECT_EQ(UpperCase("/bbs/door.sys \x84"), "/BBS/DOOR.SYS \x84");
  EXPECT_EQ(LowerCase("ABC-Z\x8e"), "abc-z\x8e");
}

// SignedDecimal keeps a blank where the minus would stand, for zero as well.
TEST(Text, WritesDecimalWithAndWithoutSignPosition) {
  EXPECT_EQ(Decimal(45), "45");
  EXPECT_EQ(Decimal(-3), "-3");
  EXPECT_EQ(SignedDecimal(45), " 45");
  EXPECT_EQ(SignedDecimal(0), " 0");
  EXPECT_EQ(SignedDecimal(-3), "-3");
}

// Backslashes and inner quotes are printable and stay single, so the result is for reading, not
// for parsing back.
TEST(Text, SpellsOutEveryByteThatIsNotPrintableAscii) {
  EXPECT_EQ(Quoted("COM1"), "\"COM1\"");
  EXPECT_EQ(Quoted(""), "\"\"");
  EXPECT_EQ(Printable("C:\\PCB\\ \"x\""), "C:\\PCB\\ \"x\"");
  EXPECT_EQ(Quoted("\x1b]52;c;eA==\a"), "\"\\x1b]52;c;eA==\\x07\"");
  // The length is given because the leading NUL would otherwise end the string at once.
  EXPECT_EQ(Quoted(std::string_view("\0\x7f\x9b\xff", 4)), "\"\\x00\\x7f\\x9b\\xff\"");
}

}  // namespace
}  // namespace tarvo
