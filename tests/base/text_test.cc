// The text helpers: leading numbers read, rounded and clamped as the fields
// take them, blanks trimmed, ASCII case, signed decimals, spelt-out bytes and
// control bytes blanked.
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

struct BlankedCase {
  const char* title;
  std::string text;
  std::string blanked;
};

// The one form of an outside text in the ballot's files: every C0 control
// and DEL a blank, everything else (the PC letters from 0x80 up among it)
// kept, so a line stays one line and plays nothing on a terminal.
TEST(BlankControls, TurnsEveryC0ByteAndDelIntoABlankAndKeepsTheRest) {
  const BlankedCase cases[] = {
      {.title = "plain name", .text = "Ann Lee ", .blanked = "Ann Lee "},
      {.title = "title change", .text = "EVE\x1b]0;x\aM", .blanked = "EVE ]0;x M"},
      {.title = "del", .text = "EVE\x7fM", .blanked = "EVE M"},
      {.title = "line ends", .text = "A\r\nB", .blanked = "A  B"},
      {.title = "nul", .text = std::string("A\0B", 3), .blanked = "A B"},
      {.title = "ctrl-z and tab", .text = "A\x1a\tB", .blanked = "A  B"},
      {.title = "pc letters", .text = "Ren\x82 \x8e\x99", .blanked = "Ren\x82 \x8e\x99"},
      {.title = "c1 range", .text = "\x80\x9b\x9f\xff", .blanked = "\x80\x9b\x9f\xff"},
      {.title = "printable ascii", .text = " ~&<\"", .blanked = " ~&<\""},
  };
  for (const BlankedCase& c : cases) {
    EXPECT_EQ(BlankControls(c.text), c.blanked) << c.title;
    // A line written by the rule reads back as the same voter.
    EXPECT_EQ(BlankControls(c.blanked), c.blanked) << c.title;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const bool control = byte < 0x20 || byte == 0x7f;
    EXPECT_EQ(BlankControls(one), control ? " " : one) << "byte " << byte;
  }
}

}  // namespace
}  // namespace tarvo
