/*
 * Splits text held in memory into lines: the constructor fixes where the text ends, each ReadLine
 * moves one position forward through it, and SplitTextLines drains a reader until it returns
 * nothing.
 */
#include "dropfile/text_reader.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr char kCtrlZ = 0x1A;
}

// The search runs on bytes_, since the parameter has been moved from; this relies on bytes_ being
// declared before end_.
TextReader::TextReader(std::string bytes, LineEnds ends)
    : bytes_(std::move(bytes)), end_(bytes_.find(kCtrlZ)), ends_(ends) {
  if (end_ == std::string::npos) end_ = bytes_.size();
}

bool TextReader::AtEnd() const { return pos_ >= end_; }

// A line is taken in one piece up to its end (screen files run to megabytes).
std::optional<std::string> TextReader::ReadLine() {
  if (AtEnd()) return std::nullopt;
  size_t stop = bytes_.find_first_of(ends_ == LineEnds::kAny ? "\r\n" : "\r", pos_);
  if (stop == std::string::npos || stop > end_) stop = end_;
  std::string line = bytes_.substr(pos_, stop - pos_);
  line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
  pos_ = stop;
  if (pos_ < end_) {
    // CR LF counts as one line end: in a, CR, LF, b the line stops at 1 and reading resumes at 3.
    // Under kAny, LF CR ends two lines.
    const bool crLf = bytes_[pos_] == '\r' && pos_ + 1 < end_ && bytes_[pos_ + 1] == '\n';
    pos_ += crLf ? 2 : 1;
  }
  return line;
}

std::vector<std::string> SplitTextLines(std::string_view bytes, LineEnds ends) {
  TextReader reader{std::string(bytes), ends};
  std::vector<std::string> lines;
  while (auto line = reader.ReadLine()) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace tarvo
