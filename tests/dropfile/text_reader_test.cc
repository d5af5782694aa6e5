/*
 * Checks how bytes are cut into lines in two modes, first over whole inputs and then one ReadLine
 * at a time. In both, a CR ends a line and takes an LF right after it along; a lone LF ends a line
 * under kAny but stays in the text under kCrOnly. NUL bytes are dropped, and Ctrl-Z ends the
 * input.
 */
#include "dropfile/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string bytes;
  Lines crOnly;
  Lines any;
};

TEST(TextReader, EndsLinesByMode) {
  // The length 6 keeps the NULs in the string. The last one, after CR LF, still starts a line, so
  // an empty line follows "ab"; a Ctrl-Z in that place adds none.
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
  }
}

TEST(TextReader, ReportsItsEndAfterTheLastLine) {
  TextReader reader("one\r\ntwo", LineEnds::kAny);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "one");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "two");
  // The end shows as soon as the last line is handed out, without a failed read first.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

}  // namespace
}  // namespace tarvo
