// Screen files to both sides: ANSI art and text, 21 lines to a page, or in one
// piece when an animation saves the cursor ("[s") in its first three lines,
// since paging or line ends would break its cursor moves.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "door/check_time.h"
#include "door/prompts.h"
#include "dropfile/files.h"
#include "dropfile/text.h"
#include "dropfile/text_reader.h"

namespace tarvo {
namespace {

constexpr int kPageLines = 21;
constexpr int kOpenStep = 5;
// The whole-file form goes out in pieces of about this size, so the line
// carries one piece while the next is read; the bytes are the same.
constexpr size_t kPieceBytes = 16 * 1024;

// Anything by that name, readable or not: a directory or a file without
// permission is a fault when read, not a missing file.
bool SomethingExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::exists(ResolveReadPath(fileName), error);
}

// The file's lines in order, the first three read ahead for the whole-file test.
class ScreenLines {
 public:
  explicit ScreenLines(std::string bytes) : reader_(std::move(bytes), LineEnds::kCrOnly) {
    while (ahead_.size() < 3) {
      std::optional<std::string> line = reader_.ReadLine();
      if (!line) break;
      ahead_.push_back(std::move(*line));
    }
  }

  bool Empty() const { return ahead_.empty(); }

  // An animation saves the cursor ("[s") early; paging or line ends would
  // break its cursor moves.
  bool SavesCursorEarly() const {
    return std::any_of(ahead_.begin(), ahead_.end(), [](const std::string& line) {
      return line.find("[s") != std::string::npos;
    });
  }

  std::optional<std::string> Next() {
    if (next_ < ahead_.size()) return std::move(ahead_[next_++]);
    return reader_.ReadLine();
  }

 private:
  TextReader reader_;
  std::vector<std::string> ahead_;
  size_t next_ = 0;
};

void ShowPiece(Session& s, const std::string& piece) {
  if (s.caller.LocalDisplay) s.console.Write(piece);
  if (!s.caller.LocalMode) s.line.Send(piece);
  HandleCarrierEvent(s);
}

// The lines joined without line ends; CR LF ends it locally, one NUL for
// the caller.
void ShowWhole(Session& s, ScreenLines& lines) {
  std::string piece;
  int16_t count = 0;
  while (std::optional<std::string> line = lines.Next()) {
    piece += *line;
    ++count;
    if (piece.size() < kPieceBytes) continue;
    ShowPiece(s, piece);
    piece.clear();
  }
  ShowPiece(s, piece);
  if (s.caller.LocalDisplay) s.console.Write("\r\n");
  if (!s.caller.LocalMode) s.line.Send(std::string(1, '\0'));
  s.caller.CursorRow = count;
}

void ShowLine(Session& s, const std::string& line) {
  if (s.caller.LocalDisplay) {
    s.console.SetColor(15, 0);
    s.console.Write(line + "\r\n");
  }
  if (!s.caller.LocalMode) s.line.Send(line + std::string("\0\r\n", 3));
  HandleCarrierEvent(s);
  ++s.caller.CursorRow;
  s.caller.CursorCol = 1;
}

void ShowPaged(Session& s, ScreenLines& lines) {
  int onPage = 0;
  while (std::optional<std::string> line = lines.Next()) {
    ShowLine(s, *line);
    if (++onPage < kPageLines) continue;
    PressEnterOrExit(s);
    if (UpperCase(s.caller.InputText) == "E") return;
    onPage = 0;
    ClearScreen(s, 0);
  }
}

}  // namespace

void ShowFile(Session& s, std::string& fileName, int16_t pauseAfter, int16_t startMode) {
  fileName = Trim(fileName);
  if (!SomethingExists(fileName)) {
    NewLines(s, 1);
    PrintAt(s, "File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0);
    WaitSecondsInCall(s, 2);
    return;
  }
  ScreenLines lines(ReadWholeFile(fileName, kOpenStep, FaultModule::kKernel));
  if (lines.Empty()) return;

  if (startMode == 1) {
    ClearScreen(s, 0);
  } else {
    PrintAt(s, "", 15, 0, 0, 0, 1, 1, 0, 0, 0);
  }
  if (lines.SavesCursorEarly()) {
    ShowWhole(s, lines);
  } else {
    ShowPaged(s, lines);
  }
  if (pauseAfter == 1) PressEnter(s);
}

}  // namespace tarvo
