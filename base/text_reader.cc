// The line rules on bytes read a block at a time: each kind of byte that ends
// a piece (CR, LF, NUL, Ctrl-Z) is searched for with memchr once per block,
// not byte by byte, since screen files run to megabytes and a door must not
// burn the host's CPU on them.
#include "base/text_reader.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {
constexpr char kCtrlZ = 0x1A;
}

TextStream::TextStream(Source source, LineEnds ends, size_t blockBytes)
    : source_(std::move(source)),
      ends_(ends),
      block_(std::make_unique_for_overwrite<char[]>(blockBytes)),
      blockBytes_(blockBytes) {}

bool TextStream::ByteWaiting() {
  if (ended_) return false;
  if (pos_ == size_) {
    pos_ = 0;
    size_ = source_(block_.get(), blockBytes_);
    nextCr_ = nextLf_ = nextCtrlZ_ = nextNul_ = kUnknown;
    if (size_ == 0) ended_ = true;
  }
  if (!ended_ && block_[pos_] == kCtrlZ) ended_ = true;
  return !ended_;
}

// Where the next such byte is in the block (the block's size when none): one
// scan per block and kind of byte, whatever the lines.
size_t TextStream::Find(char byte, size_t& cached) {
  if (cached != kUnknown && cached >= pos_) return cached;
  const void* found = std::memchr(block_.get() + pos_, byte, size_ - pos_);
  cached = found ? static_cast<size_t>(static_cast<const char*>(found) - block_.get()) : size_;
  return cached;
}

bool TextStream::AtEnd() { return !inLine_ && !ByteWaiting(); }

// A piece runs to the line's end, a Ctrl-Z or the end of the block.
std::optional<TextStream::Piece> TextStream::Next() {
  if (!inLine_) {
    if (!ByteWaiting()) return std::nullopt;
    inLine_ = true;
  }
  piece_.clear();
  if (!ByteWaiting()) {
    inLine_ = false;
    return Piece{piece_, true};
  }
  const char* start = block_.get() + pos_;
  size_t end = std::min(Find('\r', nextCr_), Find(kCtrlZ, nextCtrlZ_));
  if (ends_ == LineEnds::kAny) end = std::min(end, Find('\n', nextLf_));
  const char* stop = block_.get() + end;
  piece_.assign(start, stop);
  // Found like the line ends: the removal's own search goes byte by byte.
  if (Find('\0', nextNul_) < end) {
    piece_.erase(std::remove(piece_.begin(), piece_.end(), '\0'), piece_.end());
  }
  pos_ += static_cast<size_t>(stop - start);
  if (pos_ == size_ || block_[pos_] == kCtrlZ) {
    // The block ended inside the line, or the file ended with it.
    const bool endsLine = !ByteWaiting();
    inLine_ = !endsLine;
    return Piece{piece_, endsLine};
  }
  const bool cr = block_[pos_] == '\r';
  ++pos_;
  if (cr && ByteWaiting() && block_[pos_] == '\n') ++pos_;
  inLine_ = false;
  return Piece{piece_, true};
}

JoinedLines::JoinedLines(TextStream::Source source, size_t blockBytes)
    : source_(std::move(source)),
      block_(std::make_unique_for_overwrite<char[]>(blockBytes)),
      blockBytes_(blockBytes) {}

namespace {
const char* FindIn(const char* from, const char* to, char byte) {
  const void* found = std::memchr(from, byte, static_cast<size_t>(to - from));
  return found ? static_cast<const char*>(found) : to;
}
}  // namespace

namespace {
// Moves [from, to) down to kept without its NULs and gives where the next
// kept byte goes. nul: the next NUL of the block, searched again up to end
// once passed: one search per block, not per line, as screens seldom hold any.
char* KeepWithoutNuls(char* kept, const char* from, const char* to, const char*& nul,
                      const char* end) {
  while (from < to) {
    if (nul < from) nul = FindIn(from, end, '\0');
    const char* stop = std::min(nul, to);
    const size_t count = static_cast<size_t>(stop - from);
    if (kept != from) std::memmove(kept, from, count);
    kept += count;
    from = stop == to ? to : stop + 1;
  }
  return kept;
}
}  // namespace

// The block's lines are moved together in place; the state across blocks is
// kept in locals meanwhile, so that the moves need not store it each line.
std::optional<std::string_view> JoinedLines::Next() {
  if (ended_) return std::nullopt;
  const size_t size = source_(block_.get(), blockBytes_);
  if (size == 0) {
    ended_ = true;
    return std::nullopt;
  }
  char* const start = block_.get();
  const char* from = start;
  const char* const end = FindIn(from, from + size, kCtrlZ);
  ended_ = end != from + size;
  const char* nul = FindIn(from, end, '\0');
  char* kept = start;
  size_t lines = lines_;
  bool inLine = inLine_;
  if (afterCr_ && from < end && *from == '\n') ++from;
  afterCr_ = false;
  while (from < end) {
    const char* cr = FindIn(from, end, '\r');
    if (cr > from) {
      inLine = true;
      kept = KeepWithoutNuls(kept, from, cr, nul, end);
    }
    if (cr == end) break;
    ++lines;
    inLine = false;
    from = cr + 1;
    if (from == end) {
      afterCr_ = true;
    } else if (*from == '\n') {
      ++from;
    }
  }
  lines_ = lines;
  inLine_ = inLine;
  return std::string_view(start, static_cast<size_t>(kept - start));
}

TextReader::TextReader(std::string bytes, LineEnds ends)
    : bytes_(std::move(bytes)),
      stream_(
          [this](char* buffer, size_t size) {
            const size_t n = std::min(size, bytes_.size() - taken_);
            std::memcpy(buffer, bytes_.data() + taken_, n);
            taken_ += n;
            return n;
          },
          ends) {}

bool TextReader::AtEnd() { return stream_.AtEnd(); }

// A line is taken in one piece up to its end (screen files run to megabytes).
std::optional<std::string> TextReader::ReadLine() {
  std::optional<std::string> line;
  while (std::optional<TextStream::Piece> piece = stream_.Next()) {
    if (!line) line.emplace();
    line->append(piece->bytes);
    if (piece->endsLine) break;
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
