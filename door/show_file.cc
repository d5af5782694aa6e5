// Screen files to both sides: ANSI art and text, 21 lines to a page, or in one
// piece when an animation saves the cursor ("[s") in its first three lines,
// since paging or line ends would break its cursor moves.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/timing.h"
#include "door/check_time.h"
#include "door/prompts.h"
#include "dropfile/files.h"
#include "dropfile/text.h"
#include "dropfile/text_reader.h"

namespace tarvo {
namespace {

constexpr int kPageLines = 21;
constexpr int kOpenStep = 5;

// Anything by that name, readable or not: a directory or a file without
// permission is a fault when read, not a missing file.
bool SomethingExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::exists(ResolveReadPath(fileName), error);
}

bool SavesCursorEarly(const std::vector<std::string>& lines) {
  const auto firstThree = lines.begin() + std::min<size_t>(lines.size(), 3);
  return std::any_of(lines.begin(), firstThree,
                     [](const std::string& line) { return line.find("[s") != std::string::npos; });
}

void ShowWhole(Session& s, const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line;
  if (s.caller.LocalDisplay) s.console.Write(joined + "\r\n");
  if (!s.caller.LocalMode) s.line.Send(joined + '\0');
  s.caller.CursorRow = static_cast<int16_t>(lines.size());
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

void ShowPaged(Session& s, const std::vector<std::string>& lines) {
  int onPage = 0;
  for (const std::string& line : lines) {
    ShowLine(s, line);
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
    WaitSeconds(s.clock, 2);
    return;
  }
  const std::vector<std::string> lines =
      SplitTextLines(ReadWholeFile(fileName, kOpenStep, FaultModule::kKernel), LineEnds::kCrOnly);
  if (lines.empty()) return;

  if (startMode == 1) {
    ClearScreen(s, 0);
  } else {
    PrintAt(s, "", 15, 0, 0, 0, 1, 1, 0, 0, 0);
  }
  if (SavesCursorEarly(lines)) {
    ShowWhole(s, lines);
  } else {
    ShowPaged(s, lines);
  }
  if (pauseAfter == 1) PressEnter(s);
}

}  // namespace tarvo
