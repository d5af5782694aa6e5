// The telnet filter: only the data kept from what arrives, CR NUL across reads,
// and IAC doubled on the way out.
#include "door/telnet_filter.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using namespace std::string_literals;

// Holds the bytes as they come from the line and the data that must remain. Both are std::string,
// since several cases contain NULs.
struct TelnetCase {
  const char* name;
  std::string received;
  std::string data;
};

void PrintTo(const TelnetCase& c, std::ostream* os) { *os << c.name; }

std::string FilterWhole(const std::string& in) {
  TelnetFilter f;
  std::string out;
  f.Receive(in, out);
  return out;
}

// The same bytes arriving one read per byte.
std::string FilterByteByByte(const std::string& in) {
  // One filter sees all the bytes, so what it remembers between calls is tested: here every
  // command, subnegotiation and CR pair is split at each possible place.
  TelnetFilter f;
  std::string out;
  for (const char c : in) f.Receive(std::string_view(&c, 1), out);
  return out;
}

class TelnetFilterTest : public ::testing::TestWithParam<TelnetCase> {};

// How the bytes are divided into reads must not change the data, so both ways are held to the same
// expected text.
TEST_P(TelnetFilterTest, KeepsOnlyTheData) {
  EXPECT_EQ(FilterWhole(GetParam().received), GetParam().data);
  EXPECT_EQ(FilterByteByByte(GetParam().received), GetParam().data);
}

// Literals are split after \xff where a letter such as b follows, which would otherwise be read as
// a hex digit. A 255 doubled inside a subnegotiation does not close it, but IAC with another
// command does, and that command is then removed as well. A command between CR and LF leaves the
// pair intact, so the LF is dropped; a doubled 255 is data, so the LF after it stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetFilterTest,
    ::testing::Values(
        TelnetCase{"PlainText", "hello"s, "hello"s},
        TelnetCase{"HighBytesKept", "\x80\xb0\xfe"s, "\x80\xb0\xfe"s},
        TelnetCase{"DoubledIacIsByte255",
                   "a\xff\xff"
                   "b"s,
                   "a\xff"
                   "b"s},
        TelnetCase{"OptionNegotiationsRemoved",
                   "\xff\xfb\x01\xff\xfd\x03x\xff\xfc\x22\xff\xfe\x18y"s, "xy"s},
        TelnetCase{"TwoByteCommandsRemoved",
                   "a\xff\xf1"
                   "b\xff\xf9"
                   "c\xff\xf6"s,
                   "abc"s},
        TelnetCase{"SubnegotiationRemoved", "\xff\xfa\x18\x00XTERM\xff\xf0ok"s, "ok"s},
        TelnetCase{"WindowSizeWithEscaped255", "\xff\xfa\x1f\x00\xff\xff\x00\x19\xff\xf0z"s, "z"s},
        TelnetCase{"UnclosedSubnegotiationEndsAtNextCommand", "\xff\xfa\x18\x00VT100\xff\xfb\x01k"s,
                   "k"s},
        TelnetCase{"CrNulIsCr", "a\r\0b"s, "a\rb"s}, TelnetCase{"CrLfIsCr", "a\r\nb"s, "a\rb"s},
        TelnetCase{"LoneCrKept", "a\rb"s, "a\rb"s}, TelnetCase{"CrCrLf", "\r\r\n"s, "\r\r"s},
        TelnetCase{"LfAloneKept", "a\nb"s, "a\nb"s}, TelnetCase{"NulAloneKept", "a\0b"s, "a\0b"s},
        TelnetCase{"CommandBetweenCrAndLf", "\r\xff\xf1\n"s, "\r"s},
        TelnetCase{"Iac255AfterCrIsData", "\r\xff\xff\n"s, "\r\xff\n"s}),
    [](const ::testing::TestParamInfo<TelnetCase>& info) { return std::string(info.param.name); });

TEST(TelnetFilterTest, CrNulAcrossReads) {
  TelnetFilter f;
  std::string out;
  // The CR must be handed on at once, because a caller who presses Enter may send nothing more for
  // a long time. The filter just remembers it, to drop a NUL or LF that opens the next read.
  f.Receive("x\r", out);
  EXPECT_EQ(out, "x\r");  // the CR is not held back waiting for its partner
  f.Receive("\0y"s, out);
  EXPECT_EQ(out, "x\ry");
}

// The three 255 bytes become six and the CR LF passes unchanged: the CR rules hold for what is
// received, not for what is sent.
TEST(TelnetFilterTest, EscapeOutputDoubles255Only) {
  std::string out;
  TelnetFilter::EscapeOutput(
      "a\xff"
      "b\xff\xff\r\n",
      out);
  EXPECT_EQ(out,
            "a\xff\xff"
            "b\xff\xff\xff\xff\r\n");
}

}  // namespace
}  // namespace tarvo
