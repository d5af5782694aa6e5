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
  bool open = false;
  while (std::optional<TextStream::Piece> piece = stream.Next()) {
    if (!open) lines.emplace_back();
    lines.back() += piece->bytes;
    open = !piece->endsLine;
  }
  EXPECT_FALSE(open) << "the last line never ended";
  EXPECT_TRUE(stream.AtEnd());
  return lines;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  Lines crOnly;
  Lines any;
};

TEST(TextReader, EndsLinesByMode) {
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
    for (size_t block : {1, 2, 3}) {
      EXPECT_EQ(StreamLines(c.bytes, LineEnds::kCrOnly, block), c.crOnly)
          << c.name << ", blocks of " << block;
      EXPECT_EQ(StreamLines(c.bytes, LineEnds::kAny, block), c.any)
          << c.name << ", blocks of " << block;
    }
  }
}

TEST(TextReader, ReportsItsEndAfterTheLastLine) {
  TextReader reader("one\r\ntwo", LineEnds::kAny);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "one");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "two");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

}  // namespace
}  // namespace tarvo
