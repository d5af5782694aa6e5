// Decoding the operator's terminal keys into scan codes: real sequences,
// sequences split across reads, a lone ESC, what broken ones leave, and a
// flood held to a bound.
#include "base/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// The braces build a two-character string: a NUL, then the scan code, so 72 becomes NUL and 'H'. A
// literal passed as a C string would stop at the NUL and leave nothing to compare. The leading NUL
// also keeps Up apart from a typed 'H'.
std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Every key the decoder gives for bytes fed at once and then left to expire.
std::vector<std::string> Decode(std::string_view bytes, bool utf8 = false) {
  KeyDecoder decoder(utf8);
  // All bytes carry time 0 and every Next below asks at kSequenceWaitMs, so an unfinished sequence
  // is already past its wait and cannot hide in the decoder.
  decoder.Feed(bytes, 0);
  std::vector<std::string> keys;
  // An empty string means no key is ready. A scan code key still counts as a key here, since its
  // NUL is part of a string of size two.
  for (std::string key = decoder.Next(KeyDecoder::kSequenceWaitMs); !key.empty();
       key = decoder.Next(KeyDecoder::kSequenceWaitMs)) {
    keys.push_back(key);
  }
  return keys;
}

struct KeyCase {
  const char* terminal;
  std::string bytes;
  int scanCode;
  bool utf8 = false;
};

// Modifiers are dropped: Ctrl-Up and plain Up both give 72. The meta bit adds 0x80 to the letter,
// so 'n' (0x6e) arrives as 0xee, or as the two bytes c3 ae when the terminal sends UTF-8. The
// split test below uses the same rows, so no row may yield a key before its last byte.
const KeyCase kKeyCases[] = {
    {"xterm Up", "\x1b[A", 72},
    {"xterm Down", "\x1b[B", 80},
    {"xterm Right", "\x1b[C", 77},
    {"xterm Left", "\x1b[D", 75},
    {"xterm application Up", "\x1bOA", 72},
    {"xterm application Left", "\x1bOD", 75},
    {"xterm Ctrl-Up", "\x1b[1;5A", 72},
    {"xterm Shift-Down", "\x1b[1;2B", 80},
    {"xterm Home", "\x1b[H", 71},
    {"xterm application Home", "\x1bOH", 71},
    {"xterm Ctrl-Home", "\x1b[1;5H", 71},
    {"xterm F1", "\x1bOP", 59},
    {"xterm F2", "\x1bOQ", 60},
    {"xterm F3", "\x1bOR", 61},
    {"xterm F4", "\x1bOS", 62},
    {"xterm Shift-F1", "\x1b[1;2P", 59},
    {"xterm Ctrl-F4", "\x1b[1;5S", 62},
    {"old xterm Shift-F3", "\x1bO2R", 61},
    {"xterm F5", "\x1b[15~", 63},
    {"xterm F6", "\x1b[17~", 64},
    {"xterm F7", "\x1b[18~", 65},
    {"xterm F8", "\x1b[19~", 66},
    {"xterm F9", "\x1b[20~", 67},
    {"xterm F10", "\x1b[21~", 68},
    {"xterm Ctrl-F5", "\x1b[15;5~", 63},
    {"VT220 Find", "\x1b[1~", 71},
    {"VT220 F1", "\x1b[11~", 59},
    {"VT220 F4", "\x1b[14~", 62},
    {"rxvt Home", "\x1b[7~", 71},
    {"rxvt Shift-Home", "\x1b[7$", 71},
    {"rxvt Ctrl-Home", "\x1b[7^", 71},
    {"rxvt Ctrl-Shift-Home", "\x1b[7@", 71},
    {"rxvt Ctrl-F1", "\x1b[11^", 59},
    {"rxvt Shift-Up", "\x1b[a", 72},
    {"rxvt Ctrl-Right", "\x1bOc", 77},
    {"Linux console F1", "\x1b[[A", 59},
    {"Linux console F2", "\x1b[[B", 60},
    {"Linux console F3", "\x1b[[C", 61},
    {"Linux console F4", "\x1b[[D", 62},
    {"Linux console F5", "\x1b[[E", 63},
    {"Linux console Home", "\x1b[1~", 71},
    {"Alt-N as ESC n", "\x1bn", 49},
    {"Alt-Shift-N", "\x1bN", 49},
    {"Alt-X as ESC x", "\x1bx", 45},
    {"Alt-Shift-X", "\x1bX", 45},
    {"Alt-N with the meta bit", "\xee", 49},
    {"Alt-X with the meta bit", "\xf8", 45},
    {"Alt-N with the meta bit in UTF-8", "\xc3\xae", 49, true},
    {"Alt-X with the meta bit in UTF-8", "\xc3\xb8", 45, true},
};

TEST(KeyDecoder, RealTerminalSequencesGiveTheirScanCodes) {
  for (const KeyCase& c : kKeyCases) {
    // Comparing the whole list also catches stray keys, such as a leftover '~' after the right
    // scan code.
    EXPECT_EQ(Decode(c.bytes, c.utf8), std::vector{Extended(c.scanCode)}) << c.terminal;
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirLastByte) {
  for (const KeyCase& c : kKeyCases) {
    KeyDecoder decoder(c.utf8);
    // Feeds all but the last byte; a row of one byte skips this loop.
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      decoder.Feed(c.bytes.substr(i, 1), static_cast<int64_t>(i) * 60);
      // Each poll comes 59 ms after the newest byte, 1 ms before the next one, so this holds only
      // while the wait is longer than 59 ms.
      EXPECT_EQ(decoder.Next(static_cast<int64_t>(i) * 60 + 59), "") << c.terminal;
    }
    decoder.Feed(c.bytes.substr(c.bytes.size() - 1), 1000);
    // NextWhole takes no time and so cannot expire anything: the key must come from the sequence
    // being complete.
    EXPECT_EQ(decoder.NextWhole(), Extended(c.scanCode)) << c.terminal;
  }
}

TEST(KeyDecoder, LoneEscapeGives27OnceTheWaitIsOver) {
  KeyDecoder decoder(false);
  decoder.Feed("\x1b", 500);
  // Without a time, a lone ESC stays held, as it may still be the start of a sequence.
  EXPECT_EQ(decoder.NextWhole(), "");
  EXPECT_EQ(decoder.Next(500 + KeyDecoder::kSequenceWaitMs - 1), "");
  // The wait counts from the Feed at 500, and its last millisecond is inclusive: one less still
  // gives nothing.
  EXPECT_EQ(decoder.Next(500 + KeyDecoder::kSequenceWaitMs), "\x1b");
  EXPECT_EQ(decoder.Next(10000), "");
}

TEST(KeyDecoder, OrdinaryBytesAndWhatIsLeftOfBrokenSequences) {
  // Two kinds of broken sequence differ: one that runs out of time comes back byte by byte, while
  // one cut short by a control byte is dropped and only that byte remains.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> keys;
    bool utf8 = false;
  } cases[] = {
      {"characters one by one", "aZ1 \r", {"a", "Z", "1", " ", "\r"}},
      {"the terminal's Backspace (DEL) is the PC's 8", "\x7f\b", {"\b", "\b"}},
      {"ESC before a letter that is no key of the door",
       "\x1b"
       "a",
       {"\x1b", "a"}},
      {"a NUL is no key", std::string("a\0b", 3), {"a", "b"}},
      {"ESC ESC", "\x1b\x1b", {"\x1b", "\x1b"}},
      {"a key the door has no use for gives nothing", "\x1b[5~q", {"q"}},
      {"a mouse report gives nothing", "\x1b[<0;3;4Mq", {"q"}},
      {"an unfinished sequence gives its bytes back", "\x1b[1;", {"\x1b", "[", "1", ";"}},
      {"a sequence broken by a control byte", "\x1b[1\r", {"\r"}},
      {"keys in one read", "\x1bOP\x1b[Ax", {Extended(59), Extended(72), "x"}},
      {"UTF-8 text that is no Alt key", "\xc3\xa9", {"\xc3", "\xa9"}, true},
      {"UTF-8 meta forms are text on an 8-bit terminal", "\xc3\xae", {"\xc3", "\xae"}},
      {"8-bit meta forms are text on a UTF-8 terminal", "\xee", {"\xee"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes, c.utf8), c.keys) << c.what;
}

// An operator's flood (a paste of megabytes, a stuck key on a remote
// console) is held only up to a bound: what comes past it is dropped, and the
// decoder goes on with the next keys once the held ones are taken.
TEST(KeyDecoder, HoldsABoundedTypeAheadAndDropsTheRest) {
  KeyDecoder decoder(false);
  const std::string flood(1 << 20, 'a');
  decoder.Feed(flood, 0);
  // The second megabyte shows that the bound covers what is held in total, not what one Feed
  // brings.
  decoder.Feed(flood, 1);
  size_t keys = 0;
  for (std::string key = decoder.NextWhole(); !key.empty(); key = decoder.NextWhole()) {
    EXPECT_EQ(key, "a");
    ++keys;
  }
  // Exactly kMostHeld keys means that the bound is filled before anything is dropped, and that the
  // second Feed added nothing beyond it.
  EXPECT_EQ(keys, KeyDecoder::kMostHeld);
  decoder.Feed("\x1b[A", 2);
  EXPECT_EQ(decoder.NextWhole(), Extended(72));
  // Bytes that make no key are taken in one call however many are held.
  decoder.Feed(std::string(KeyDecoder::kMostHeld * 2, '\0'), 3);
  // The empty result must also mean that the held NULs are gone, or the "q" fed next could find no
  // room.
  EXPECT_EQ(decoder.NextWhole(), "");
  decoder.Feed("q", 4);
  EXPECT_EQ(decoder.NextWhole(), "q");
}

}  // namespace
}  // namespace tarvo
