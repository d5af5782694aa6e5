#include "dropfile/text_reader.h"

namespace tarvo {

namespace {
constexpr char kCtrlZ = 0x1A;
}

TextReader::TextReader(std::string bytes, LineEnds ends)
    : bytes_(std::move(bytes)), end_(bytes_.find(kCtrlZ)), ends_(ends) {
  if (end_ == std::string::npos) end_ = bytes_.size();
}

bool TextReader::AtEnd() const { return pos_ >= end_; }

std::optional<std::string> TextReader::ReadLine() {
  if (AtEnd()) return std::nullopt;
  std::string line;
  while (pos_ < end_) {
    char c = bytes_[pos_++];
    if (c == '\r') {
      if (pos_ < end_ && bytes_[pos_] == '\n') ++pos_;
      break;
    }
    if (c == '\n' && ends_ == LineEnds::kAny) break;
    if (c != '\0') line += c;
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
