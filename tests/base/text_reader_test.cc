// Reading a file line by line in each line-end mode, and its end after the
// last line.
#include "base/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

// The lines a stream gives when its source hands over blockBytes at a time,
// so that every line end, NUL and Ctrl-Z also falls on a block's edge.
Lines StreamLines(const std::string& bytes, LineEnds ends, size_t blockBytes) {
  // Counts the bytes already handed over. Once it reaches the size, the source returns 0, which
  // tells the stream that its input is finished.
  size_t taken = 0;
  TextStream stream(
      [&](char* buffer, size_t size) {
        const size_t n = std::min(size, bytes.size() - taken);
        bytes.copy(buffer, n, taken);
        taken += n;
        return n;
      },
      ends, blockBytes);
  Lines lines;
  // True while the last piece left its line unfinished. The next piece then joins that line
  // instead of starting a new one, so a line cut by a block's edge comes out whole.
  bool open = false;
  while (std::optional<TextStream::Piece> piece = stream.Next()) {
    if (!open) lines.emplace_back();
    lines.back() += piece->bytes;
    open = !piece->endsLine;
  }
  // The stream has to mark the end of the last line even when the file stops without a line end,
  // as in "a\r\nb".
  EXPECT_FALSE(open) << "the last line never ended";
  EXPECT_TRUE(stream.AtEnd());
  return lines;
}

// One input with the lines expected in each mode: crOnly where a lone LF is ordinary text, any
// where it ends a line too.
struct SplitCase {
  const char* name;
  std::string bytes;
  Lines crOnly;
  Lines any;
};

TEST(TextReader, EndsLinesByMode) {
  // In "a\n\rb", kCrOnly keeps the LF and gives "a\n" and "b", while kAny ends a line at both
  // bytes and gives "a", "" and "b". A NUL adds no text but still opens a line, hence the empty
  // last one in "nul dropped"; a Ctrl-Z opens none.
  const SplitCase cases[] = {
      {"empty", "", {}, {}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"last line without end", "a\r\nb", {"a", "b"}, {"a", "b"}},
      {"lone cr", "a\rb\r", {"a", "b"}, {"a", "b"}},
      {"lone lf", "a\nb\n", {"a\nb\n"}, {"a", "b"}},
      {"lf cr is two ends", "a\n\rb", {"a\n", "b"}, {"a", "", "b"}},
      {"blank lines", "\r\n\r\nx", {"", "", "x"}, {"", "", "x"}},
      {"nul dropped", std::string("a\0b\r\n\0", 6), {"ab", ""}, {"ab", ""}},
      {"ctrl-z ends", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}, {"a", "b"}},
      {"ctrl-z first",
       "\x1a"
       "abc",
       {},
       {}},
      {"cr at ctrl-z", "a\r\x1a\n", {"a"}, {"a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.bytes, LineEnds::kCrOnly), c.crOnly) << c.name;
    EXPECT_EQ(SplitTextLines(c.bytes, LineEnds::kAny), c.any) << c.name;
    // Blocks of one byte part every CR from its LF; two and three shift the edges to other places.
    // The result must match the split of the whole string.
    for (size_t block : {1, 2, 3}) {
      EXPECT_EQ(StreamLines(c.bytes, LineEnds::kCrOnly, block), c.crOnly)
          << c.name << ", blocks of " << block;
      EXPECT_EQ(StreamLines(c.bytes, LineEnds::kAny, block), c.any)
          << c.name << ", blocks of " << block;
    }
  }
}

// AtEnd must turn true as soon as "two" is read, though no line end follows it; a further read
// gives nullopt, not an empty line.
TEST(TextReader, ReportsItsEndAfterTheLastLine) {
  TextReader reader("one\r\ntwo", LineEnds::kAny);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "one");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "two");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

// The block path for screens sent whole must give exactly the bytes and the
// line count of the line path joined, whatever the block edges.
TEST(JoinedLines, SameBytesAndLinesAsTheLinePath) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {.name = "empty", .bytes = ""},
      {.name = "NULs", .bytes = std::string("\0a\0\0b\r\n\0\r\n\0", 11)},
      {.name = "CR without LF", .bytes = "a\rb\r\rc"},
      {.name = "LF alone", .bytes = "a\nb\n\r\n\nc\n"},
      {.name = "CR NUL LF keeps the LF", .bytes = std::string("a\r\0\nb", 6)},
      {.name = "Ctrl-Z mid-line",
       .bytes = "ab\r\ncd\x1A"
                "ef\r\n"},
      {.name = "Ctrl-Z after a line end",
       .bytes = "ab\r\n\x1A"
                "cd"},
      {.name = "Ctrl-Z between CR and LF", .bytes = "ab\r\x1A\n"},
      {.name = "Ctrl-Z first",
       .bytes = "\x1A"
                "ab"},
      {.name = "marker", .bytes = "\x1B[s\r\n\x1B[2;1Hframe\r\n\x1B[u"},
      {.name = "only line ends", .bytes = "\r\n\r\n\r"},
      {.name = "long", .bytes = std::string(200, 'x') + "\r\n" + std::string(50, '\0') + "y"},
  };
  for (const auto& tc : cases) {
    std::string lines;
    // The reference comes from the line path, with a block large enough to hold each case whole.
    const Lines expected = StreamLines(tc.bytes, LineEnds::kCrOnly, 64 * 1024);
    // Lines are joined with nothing between them, so "a\rb\r\rc" becomes "abc" from four lines.
    for (const std::string& line : expected) lines += line;
    for (const size_t blockBytes :
         {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64 * 1024}}) {
      size_t taken = 0;
      // Each block size reads the case afresh, with its own taken and its own JoinedLines.
      JoinedLines joined(
          [&](char* buffer, size_t size) {
            const size_t n = std::min(size, tc.bytes.size() - taken);
            tc.bytes.copy(buffer, n, taken);
            taken += n;
            return n;
          },
          blockBytes);
      std::string out;
      while (const std::optional<std::string_view> bytes = joined.Next()) out += *bytes;
      EXPECT_EQ(out, lines) << tc.name << " in blocks of " << blockBytes;
      // The bytes alone cannot show blank lines: "\r\n\r\n\r" gives no output at all but must
      // count three lines.
      EXPECT_EQ(joined.Lines(), expected.size()) << tc.name << " in blocks of " << blockBytes;
    }
  }
}

}  // namespace
}  // namespace tarvo
