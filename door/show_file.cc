// Screen files to both sides: ANSI art and text, 21 lines to a page, or in one
// piece when an animation saves the cursor ("[s") in its first three lines,
// since paging or line ends would break its cursor moves.
#include "door/show_file.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "display/clear_screen.h"
#include "display/print_at.h"
#include "door/check_time.h"
#include "door/prompts.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

constexpr int kOpenStep = 5;
// A very long line goes out in pieces of about this size, so the line
// carries one piece while the next is read; the bytes are the same.
constexpr size_t kPieceBytes = 16 * 1024;
// The whole-file form goes out a block at a time: large blocks keep the
// reads and sends few, as cat's are.
constexpr size_t kWholeBlockBytes = 128 * 1024;
// The first three lines seldom fill this; a longer one is read on.
constexpr mode_t kOthersMayRead = 0004;
constexpr size_t kOpeningBlockBytes = 4 * 1024;

// Anything by that name, readable or not: a directory or a file without
// permission is a fault when read, not a missing file.
bool SomethingExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::exists(ResolveReadPath(fileName), error);
}

// Whoever can write the ballot's list names the screens, so a door run as
// root on another user's folder shows a file from elsewhere only when that
// user could read it too: its own, or one anybody may read.
void RequireReadableByOwner(const FileBlocks& file, const Folder& ballot,
                            const std::string& fileName) {
  const uid_t owner = ballot.Self().owner;
  if (RunningUser() != 0 || owner == 0) return;
  const FileStatus status = file.Status();
  if (status.owner == owner || (status.permissions & kOthersMayRead) != 0) return;
  throw Fault(kPathFileAccessError, kOpenStep, FaultModule::kKernel,
              fileName +
                  ": the ballot folder's owner may not read it, so a door run as root "
                  "does not show it");
}

// A bare name is a file of the ballot's folder, where a link is never
// followed; a path the sysop wrote in the list is opened as named.
FileBlocks OpenScreen(const std::string& fileName) {
  const Folder ballot = Folder::Open(".", Links::kRefused, kOpenStep, FaultModule::kKernel);
  if (fileName.find('/') == std::string::npos) {
    return ballot.OpenToRead(fileName, kOpenStep, FaultModule::kKernel);
  }
  FileBlocks file(fileName, kOpenStep, FaultModule::kKernel);
  RequireReadableByOwner(file, ballot, fileName);
  return file;
}

// The screen's bytes for the show: first those the opening test read, kept
// so that the start of the file is not read twice, then the rest of the
// file. An opening that ran past kKeptBytes (a very long first line) is read
// again from the start instead.
class ScreenBytes {
 public:
  static constexpr size_t kKeptBytes = 16 * 1024;

  explicit ScreenBytes(FileBlocks& file) : file_(file), size_(file.Size()) {}

  // For the opening test: the file read on, what it gives kept.
  size_t ReadOpening(char* buffer, size_t size) {
    const size_t count = file_.Read(buffer, size);
    if (!rewind_ && kept_.size() + count <= kKeptBytes) {
      kept_.append(buffer, count);
    } else {
      rewind_ = true;
    }
    return count;
  }
  // The opening test is done: the show starts from the first byte.
  void Restart() {
    if (!rewind_) return;
    kept_.clear();
    file_.Rewind();
  }
  // A screen that was small at its open is read to its end now, so that its
  // show reads nothing more from the file.
  void KeepTheRest() {
    if (size_ > kKeptBytes) return;
    char block[kOpeningBlockBytes];
    while (!rewind_ && !ended_) ended_ = ReadOpening(block, sizeof block) == 0;
    Restart();  // it grew past what is kept
  }
  // The whole screen is kept.
  bool Whole() const { return ended_ && !rewind_; }
  // How many lines the paged show makes of what is kept.
  int KeptLines() const {
    size_t at = 0;
    TextStream lines([&](char* buffer, size_t size) { return TakeKept(at, buffer, size); },
                     LineEnds::kCrOnly, BlockFor(TextStream::kBlockBytes));
    int count = 0;
    bool lineStarts = true;
    while (const std::optional<TextStream::Piece> piece = lines.Next()) {
      count += lineStarts ? 1 : 0;
      lineStarts = piece->endsLine;
    }
    return count;
  }
  // For the show: what was kept, then the rest of the file.
  size_t Read(char* buffer, size_t size) {
    if (taken_ == kept_.size()) return ended_ ? 0 : file_.Read(buffer, size);
    return TakeKept(taken_, buffer, size);
  }
  // A block for the show: no bigger than the screen needs (its size at the
  // open, so no look at the file is left for after the caller's answer; at
  // least an opening's, for a file still growing), so a small screen costs
  // the heap no large block to grow for and give back.
  size_t BlockFor(size_t most) const {
    return std::clamp<size_t>(size_ + 1, kOpeningBlockBytes, most);
  }

 private:
  // Up to size kept bytes from at on, at moved past them.
  size_t TakeKept(size_t& at, char* buffer, size_t size) const {
    const size_t count = std::min(size, kept_.size() - at);
    std::memcpy(buffer, kept_.data() + at, count);
    at += count;
    return count;
  }

  FileBlocks& file_;
  uintmax_t size_;
  std::string kept_;
  size_t taken_ = 0;
  bool rewind_ = false;
  bool ended_ = false;  // the file's end is in what is kept
};

// The file's lines as they are read, a block at a time: a screen of any
// size goes out with memory of a few blocks.
TextStream ScreenLines(ScreenBytes& screen) {
  return TextStream([&screen](char* buffer, size_t size) { return screen.Read(buffer, size); },
                    LineEnds::kCrOnly, screen.BlockFor(TextStream::kBlockBytes));
}

// A stretch of NULs sends nothing for as long as it lasts, so what is held
// goes out and the line is asked at each block that ends inside a line: the
// caller sees the screen so far, and a hang-up is still acted on at once.
void NoticeHangUp(Session& s) {
  LetOutHeldSends(s);
  // The carrier is looked at afresh (Available may answer from type-ahead
  // already taken in); Available marks the event for the handler.
  if (!s.caller.LocalMode && s.line.CarrierLost()) s.line.Available();
  HandleCarrierEvent(s);
}

struct Opening {
  bool empty = true;
  bool savesCursor = false;
};

// Reads the first three lines. An animation saves the cursor ("[s") early;
// paging or line ends would break its cursor moves.
Opening ReadOpening(Session& s, ScreenBytes& screen) {
  TextStream lines(
      [&screen](char* buffer, size_t size) { return screen.ReadOpening(buffer, size); },
      LineEnds::kCrOnly, kOpeningBlockBytes);
  Opening opening;
  int ended = 0;
  char last = '\0';  // the line's byte before this piece
  while (ended < static_cast<int>(kWholeFileTestLines)) {
    const std::optional<TextStream::Piece> piece = lines.Next();
    if (!piece) break;
    opening.empty = false;
    if (!piece->endsLine) NoticeHangUp(s);
    const std::string_view bytes = piece->bytes;
    if (bytes.find("[s") != std::string_view::npos || (last == '[' && bytes.starts_with('s'))) {
      opening.savesCursor = true;
      break;
    }
    if (!bytes.empty()) last = bytes.back();
    if (piece->endsLine) {
      ++ended;
      last = '\0';
    }
  }
  screen.Restart();
  return opening;
}

void ShowPiece(Session& s, std::string_view piece) {
  if (s.caller.LocalDisplay) s.console.Write(piece);
  SendToCaller(s, piece);
  HandleCarrierEvent(s);
}

// The lines joined without line ends; CR LF ends it locally, one NUL for
// the caller.
void ShowWhole(Session& s, ScreenBytes& screen) {
  JoinedLines text([&screen](char* buffer, size_t size) { return screen.Read(buffer, size); },
                   screen.BlockFor(kWholeBlockBytes));
  while (const std::optional<std::string_view> block = text.Next()) {
    if (block->empty()) {
      NoticeHangUp(s);
    } else {
      ShowPiece(s, *block);
    }
  }
  if (s.caller.LocalDisplay) s.console.Write("\r\n");
  SendToCaller(s, std::string(1, '\0'));
  s.cursorRow = static_cast<int16_t>(text.Lines());
}

// One line, sent in one piece unless it is longer than kPieceBytes.
void ShowLine(Session& s, TextStream& lines, TextStream::Piece first) {
  if (s.caller.LocalDisplay) s.console.SetColor(15, 0);
  std::string piece(first.bytes);
  bool ended = first.endsLine;
  while (!ended) {
    if (piece.size() >= kPieceBytes) {
      ShowPiece(s, piece);
      piece.clear();
    }
    NoticeHangUp(s);
    const std::optional<TextStream::Piece> next = lines.Next();
    if (!next) break;
    piece += next->bytes;
    ended = next->endsLine;
  }
  if (s.caller.LocalDisplay) s.console.Write(piece + "\r\n");
  SendToCaller(s, piece + std::string("\0\r\n", 3));
  HandleCarrierEvent(s);
  ++s.cursorRow;
  s.cursorCol = 1;
}

void ShowPaged(Session& s, TextStream& lines) {
  int onPage = 0;
  while (std::optional<TextStream::Piece> first = lines.Next()) {
    ShowLine(s, lines, *first);
    if (++onPage < kScreenPageLines) continue;
    if (PressEnterOrExit(s)) return;
    onPage = 0;
    ClearScreen(s, 0);
  }
}

}  // namespace

// The test ReadOpening makes as the file streams in, on lines already read.
bool SavesCursorEarly(const std::vector<std::string>& lines) {
  const auto end =
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), kWholeFileTestLines));
  return std::any_of(lines.begin(), end,
                     [](const std::string& line) { return line.find("[s") != std::string::npos; });
}

// What the show needs of the file, read before the show begins.
struct ScreenAhead::Read {
  bool found = false;
  std::optional<FileBlocks> file;
  std::optional<ScreenBytes> bytes;
  Opening opening;
  std::exception_ptr fault;
};

ScreenAhead::ScreenAhead(Session& s, const std::string& fileName)
    : read_(std::make_unique<Read>()) {
  Read& r = *read_;
  try {
    r.found = SomethingExists(fileName);
    if (!r.found) return;
    r.file.emplace(OpenScreen(fileName));
    r.bytes.emplace(*r.file);
    r.opening = ReadOpening(s, *r.bytes);
    r.bytes->KeepTheRest();
  } catch (const Fault&) {
    r.fault = std::current_exception();
  }
}

ScreenAhead::~ScreenAhead() = default;

bool ScreenAhead::ShowsWithoutAWait() const {
  const Read& r = *read_;
  if (r.fault || !r.found) return false;  // a missing file's message pauses
  if (r.opening.empty) return true;
  return r.bytes->Whole() && (r.opening.savesCursor || r.bytes->KeptLines() < kScreenPageLines);
}

void ShowFile(Session& s, std::string& fileName, ShowOptions options) {
  fileName = Trim(fileName);
  ScreenAhead screen(s, fileName);
  ShowFile(s, screen, options);
}

void ShowFile(Session& s, ScreenAhead& screen, ShowOptions options) {
  ScreenAhead::Read& r = *screen.read_;
  if (r.fault) std::rethrow_exception(r.fault);
  if (!r.found) {
    NewLines(s, 1);
    PrintAt(s, "File not found!", {.fg = 12, .bell = true, .newLine = true, .centre = true});
    WaitSecondsInCall(s, 2);
    return;
  }
  if (r.opening.empty) return;
  // The screen goes out in as few writes as its size allows; a page prompt
  // lets out what is held before it waits.
  const SendBatch batch(s);
  if (options.clearFirst) {
    ClearScreen(s, 0);
  } else {
    PrintAt(s, "", {.row = 1, .col = 1});
  }
  if (r.opening.savesCursor) {
    ShowWhole(s, *r.bytes);
  } else {
    TextStream lines = ScreenLines(*r.bytes);
    ShowPaged(s, lines);
  }
  if (options.pressEnterAfter) PressEnter(s);
}

}  // namespace tarvo
