// Text files as the door reads them: lines end at CR (an LF right after it is
// skipped), NUL bytes are dropped, Ctrl-Z or the end ends the file, and a last
// line without CR LF still counts. Files that sysops and Unix BBS hosts write
// (configuration, drop files, ballot lists) also end a line at a lone LF;
// screen files keep a lone LF in the line, because their bytes must reach the
// caller unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum class LineEnds {
  kCrOnly,  // screen files: a lone LF stays in the line
  kAny,     // CR LF, a lone CR or a lone LF ends a line
};

class TextReader {
 public:
  // Reads from bytes already in memory.
  TextReader(std::string bytes, LineEnds ends);

  // The next line, or nothing at the end of the file.
  std::optional<std::string> ReadLine();
  bool AtEnd() const;

 private:
  std::string bytes_;
  size_t pos_ = 0;
  size_t end_ = 0;  // first Ctrl-Z, or the size
  LineEnds ends_;
};

// Every line of the bytes, read as above.
std::vector<std::string> SplitTextLines(std::string_view bytes, LineEnds ends);

}  // namespace tarvo
