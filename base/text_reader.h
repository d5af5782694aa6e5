// Text files as the door reads them: lines end at CR (an LF right after it is
// skipped), NUL bytes are dropped, Ctrl-Z or the end ends the file, and a last
// line without CR LF still counts. Files that sysops and Unix BBS hosts write
// (configuration, drop files, ballot lists) also end a line at a lone LF;
// screen files keep a lone LF in the line, because their bytes must reach the
// caller unchanged.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum class LineEnds {
  kCrOnly,  // screen files: a lone LF stays in the line
  kAny,     // CR LF, a lone CR or a lone LF ends a line
};

// The lines of bytes read in blocks, for files of any size: a line comes in
// pieces of at most one block, so memory stays one block whatever the file.
class TextStream {
 public:
  // Fills the buffer with up to size bytes; 0 at the end.
  using Source = std::function<size_t(char* buffer, size_t size)>;

  static constexpr size_t kBlockBytes = 64 * 1024;

  TextStream(Source source, LineEnds ends, size_t blockBytes = kBlockBytes);

  struct Piece {
    std::string_view bytes;  // NUL bytes already dropped; valid until the next call
    bool endsLine;
  };
  // The next piece of the current line; nothing at the end of the file.
  std::optional<Piece> Next();
  // No line is left (only between lines: within one, its end is still to come).
  bool AtEnd();

 private:
  // A byte of the file is waiting at pos_; reads the next block if needed.
  bool ByteWaiting();
  size_t Find(char byte, size_t& cached);

  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  Source source_;
  LineEnds ends_;
  // Not zeroed: only what a read fills is touched, so a small file costs
  // none of the pages of a large block.
  std::unique_ptr<char[]> block_;
  size_t blockBytes_;
  size_t pos_ = 0;
  size_t size_ = 0;
  bool ended_ = false;   // the end of the file or a Ctrl-Z was reached
  bool inLine_ = false;  // a line has begun and its end is still to come
  // Where the next CR, LF, Ctrl-Z and NUL of the block are, once looked for.
  size_t nextCr_ = kUnknown;
  size_t nextLf_ = kUnknown;
  size_t nextCtrlZ_ = kUnknown;
  size_t nextNul_ = kUnknown;
  std::string piece_;
};

// The bytes a kCrOnly TextStream gives, its lines joined without their ends,
// a block at a time: the lines are moved together inside the block itself,
// for screens sent in one piece.
class JoinedLines {
 public:
  JoinedLines(TextStream::Source source, size_t blockBytes);

  // The next block's bytes, valid until the next call (empty when the block
  // held only line ends and NULs); nothing at the end of the file.
  std::optional<std::string_view> Next();
  // The lines read so far (all of them once Next has said nothing).
  size_t Lines() const { return lines_ + (inLine_ ? 1 : 0); }

 private:
  TextStream::Source source_;
  std::unique_ptr<char[]> block_;  // not zeroed, as TextStream's
  size_t blockBytes_;
  size_t lines_ = 0;
  bool inLine_ = false;
  bool afterCr_ = false;  // the last block ended with a CR, so an LF first is its end
  bool ended_ = false;
};

class TextReader {
 public:
  // Reads from bytes already in memory.
  TextReader(std::string bytes, LineEnds ends);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The next line, or nothing at the end of the file.
  std::optional<std::string> ReadLine();
  bool AtEnd();

 private:
  std::string bytes_;
  size_t taken_ = 0;
  TextStream stream_;
};

// Every line of the bytes, read as above.
std::vector<std::string> SplitTextLines(std::string_view bytes, LineEnds ends);

}  // namespace tarvo
