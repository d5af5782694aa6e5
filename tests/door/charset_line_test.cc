// The caller's line in the caller's character set, over the fake line: what
// a UTF-8 caller is sent for the door's PC text, what the door reads of a
// UTF-8 caller's typing, and a PC caller's bytes both ways as they are.
#include "door/charset_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace tarvo::testing {
namespace {

struct Utf8Caller {
  Utf8Caller() {
    caller.Charset = CallerCharset::kUtf8;
    fake.open = true;
  }
  std::string ReadAll() {
    std::string out;
    while (line.Available()) out.push_back(static_cast<char>(line.Read()));
    return out;
  }
  CallerRecord caller;
  FakeLine fake;
  CharsetLine line{fake, caller};
};

struct SendCase {
  const char* name;
  std::vector<std::string> sends;  // the door's PC text, one Send each
  std::string sent;                // what reaches the caller's line
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class CharsetLineSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(CharsetLineSend, Utf8CallerGetsTheGlyphsAsUnicode) {
  Utf8Caller l;
  for (const std::string& bytes : GetParam().sends) l.line.Send(bytes);
  EXPECT_EQ(l.fake.sent, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetLineSend,
    ::testing::Values(
        SendCase{.name = "AsciiAndControlsAsTheyAre",
                 .sends = {std::string("Hi!\r\n\b \b\a\0\f", 11)},
                 .sent = std::string("Hi!\r\n\b \b\a\0\f", 11)},
        SendCase{.name = "BoxDrawing", .sends = {"\xC9\xCD\xBB\xBA\xC8\xBC"}, .sent = "╔═╗║╚╝"},
        SendCase{
            .name = "ShadesAndBlocks", .sends = {"\xB0\xB1\xB2\xDB\xDC\xDF"}, .sent = "░▒▓█▄▀"},
        SendCase{.name = "Letters", .sends = {"caf\x82 \x94\x81\x9B"}, .sent = "café öü¢"},
        SendCase{.name = "DeleteIsTheHouse", .sends = {"\x7F"}, .sent = "⌂"},
        SendCase{.name = "Arrows", .sends = {"\x18\x19\x1A"}, .sent = "↑↓→"},
        // 255 has a form without any byte 255, so telnet has nothing to double.
        SendCase{.name = "LastByteHasNo255", .sends = {"\xFF"}, .sent = "\xC2\xA0"},
        SendCase{.name = "SequencesUnchanged",
                 .sends = {"\x1b[12;40f\x1b[1;33;44m\xDB\x1b[0m\x1b[6n"},
                 .sent = "\x1b[12;40f\x1b[1;33;44m█\x1b[0m\x1b[6n"},
        SendCase{.name = "SequenceSplitAcrossSends",
                 .sends = {"\xB0\x1b[1;3", "3m\xB1", "\x1b", "[0m\xB2"},
                 .sent = "░\x1b[1;33m▒\x1b[0m▓"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReceiveCase {
  const char* name;
  std::vector<std::string> reads;  // what the caller's terminal sends, one arrival each
  std::string taken;               // what the door reads
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class CharsetLineReceive : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(CharsetLineReceive, Utf8CallersTypingAsPcBytes) {
  Utf8Caller l;
  std::string taken;
  for (const std::string& bytes : GetParam().reads) {
    l.fake.Type(bytes);
    taken += l.ReadAll();
  }
  EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetLineReceive,
    ::testing::Values(
        ReceiveCase{.name = "AsciiAndKeysAsTheyAre",
                    .reads = {"ab1\r\b\x7F\x1b[A"},
                    .taken = "ab1\r\b\x7F\x1b[A"},
        ReceiveCase{.name = "LetterWithAPcForm", .reads = {"caf\xC3\xA9"}, .taken = "caf\x82"},
        ReceiveCase{.name = "BoxDrawing", .reads = {"╔═╗░"}, .taken = "\xC9\xCD\xBB\xB0"},
        ReceiveCase{.name = "HouseIsDelete", .reads = {"⌂"}, .taken = "\x7F"},
        ReceiveCase{.name = "NoBreakSpace", .reads = {"\xC2\xA0"}, .taken = "\xFF"},
        ReceiveCase{.name = "NoPcFormIsDropped", .reads = {"a€b"}, .taken = "ab"},
        ReceiveCase{.name = "FourBytesAreDropped", .reads = {"\xF0\x9F\x98\x80z"}, .taken = "z"},
        // The PC's arrow glyphs stand for control bytes: typed, they are nothing.
        ReceiveCase{.name = "ArrowGlyphIsNoControl", .reads = {"←↑x"}, .taken = "x"},
        ReceiveCase{.name = "SplitAcrossReads",
                    .reads = {"\xE2\x95", "\x90", "\xC3", "\xA9"},
                    .taken = "\xCD\x82"},
        ReceiveCase{.name = "CutShortByAscii", .reads = {"\xC3x\xE2\x95y"}, .taken = "xy"},
        ReceiveCase{
            .name = "CutShortByAnotherCharacter", .reads = {"\xE2\xC3\xA9"}, .taken = "\x82"},
        ReceiveCase{.name = "StrayContinuationBytes", .reads = {"\x80\xBFq"}, .taken = "q"},
        ReceiveCase{.name = "OverlongForms", .reads = {"\xC1\x81\xE0\x83\x87r"}, .taken = "r"},
        ReceiveCase{.name = "BytesNoUtf8Has", .reads = {"\xFE\xFF\xF8s"}, .taken = "s"}),
    [](const auto& info) { return std::string(info.param.name); });

// A PC caller's bytes pass both ways exactly as they are.
TEST(CharsetLine, PcCallerBytesAsTheyAre) {
  Utf8Caller l;
  l.caller.Charset = CallerCharset::kCp437;
  const std::string all = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
  }();
  l.line.Send(all);
  EXPECT_EQ(l.fake.sent, all);
  l.fake.Type(all.substr(1));
  EXPECT_EQ(l.ReadAll(), all.substr(1));
}

// Emptying the receive buffer forgets a character begun.
TEST(CharsetLine, FlushForgetsAHalfCharacter) {
  Utf8Caller l;
  l.fake.Type("\xC3");
  EXPECT_FALSE(l.line.Available());
  l.line.Flush();
  l.fake.Type("\xA9x");
  EXPECT_EQ(l.ReadAll(), "x");
}

// Every PC glyph a UTF-8 caller is sent comes back as its byte when typed.
TEST(CharsetLine, EveryGlyphSentComesBackAsItsByte) {
  Utf8Caller l;
  for (int b = 127; b < 256; ++b) {
    SCOPED_TRACE(b);
    l.fake.sent.clear();
    l.line.Send(std::string(1, static_cast<char>(b)));
    l.fake.Type(l.fake.sent);
    EXPECT_EQ(l.ReadAll(), std::string(1, static_cast<char>(b)));
  }
}

}  // namespace
}  // namespace tarvo::testing
