// The line reader and the numeric value on arbitrary bytes: no crash, lines
// free of their own ends and of NUL, the block path for whole screens giving
// the line path's bytes and line count, integer fields always in range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "base/text_reader.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckLines(std::string_view bytes, tarvo::LineEnds ends) {
  size_t total = 0;
  for (const std::string& line : tarvo::SplitTextLines(bytes, ends)) {
    Require(line.find('\r') == std::string::npos);
    Require(line.find('\0') == std::string::npos);
    Require(line.find('\x1a') == std::string::npos);
    if (ends == tarvo::LineEnds::kAny) Require(line.find('\n') == std::string::npos);
    total += line.size();
  }
  Require(total <= bytes.size());
}

// Screens sent whole are joined a block at a time in place; whatever the
// block edges, the result must be the screen's lines joined.
void CheckJoined(std::string_view bytes) {
  std::string lines;
  size_t count = 0;
  for (const std::string& line : tarvo::SplitTextLines(bytes, tarvo::LineEnds::kCrOnly)) {
    lines += line;
    ++count;
  }
  for (const size_t blockBytes : {size_t{1}, size_t{2}, size_t{7}, size_t{64}, size_t{4096}}) {
    size_t taken = 0;
    tarvo::JoinedLines joined(
        [&](char* buffer, size_t size) {
          const size_t n = std::min(size, bytes.size() - taken);
          bytes.copy(buffer, n, taken);
          taken += n;
          return n;
        },
        blockBytes);
    std::string out;
    while (const std::optional<std::string_view> block = joined.Next()) out += *block;
    Require(out == lines);
    Require(joined.Lines() == count);
  }
}

void CheckNumber(std::string_view text) {
  double value = tarvo::NumericValue(text);
  int16_t narrow = tarvo::ToInt16(value);
  int32_t wide = tarvo::ToInt32(value);
  // A value within the narrow field's range is stored the same in both.
  if (wide > INT16_MIN && wide < INT16_MAX) Require(narrow == wide);
  std::string trimmed = tarvo::Trim(text);
  Require(tarvo::Trim(trimmed) == trimmed);
  Require(tarvo::NumberInt32(tarvo::Decimal(wide)) == wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(bytes, tarvo::LineEnds::kCrOnly);
  CheckLines(bytes, tarvo::LineEnds::kAny);
  CheckJoined(bytes);
  CheckNumber(bytes);
  return 0;
}
