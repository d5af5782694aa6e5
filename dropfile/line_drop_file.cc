// The line-per-value drop files, read and written the same way: lines end at
// CR LF, a lone CR or a lone LF (Unix hosts write LF), and a writer gives the
// whole file, which PutSys puts in place of the old one at once so the BBS
// never finds it half-written.
#include "dropfile/line_drop_file.h"

#include <optional>

#include "base/text.h"
#include "base/text_reader.h"
#include "base/time_text.h"
#include "dropfile/write_back.h"

namespace tarvo {

const std::string& DropFileOpenPathOf(const CallerRecord& c) {
  return c.DropFileOpenPath.empty() ? c.DropFilePath : c.DropFileOpenPath;
}

std::vector<std::string> DropFileLines(std::string_view bytes, size_t count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  TextReader reader{std::string(bytes), LineEnds::kAny};
  while (lines.size() < count) {
    std::optional<std::string> line = reader.ReadLine();
    if (!line) break;
    lines.push_back(Trim(*line));
  }
  lines.resize(count);
  return lines;
}

std::string CrLfJoined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string ChangedLinesBytes(const CallerRecord& c, TakeLineFile take, LinesOfRecord linesOf,
                              std::initializer_list<size_t> alwaysWritten) {
  const std::vector<std::string> lines = linesOf(c);
  if (c.DropFileBytes.empty()) return CrLfJoined(lines);
  CallerRecord found;
  take(found, c.DropFileBytes);
  found.MinutesLeft = found.MinutesRemaining;
  // Whether the run is local was settled at start, not changed by the door:
  // a line written from it is one the door left alone.
  found.LocalMode = c.LocalMode;
  std::vector<std::string> linesAsFound = linesOf(found);
  linesAsFound.resize(lines.size());
  // A line always written never counts as unchanged.
  for (size_t line : alwaysWritten) linesAsFound.at(line - 1) = lines.at(line - 1) + "\n";
  return KeepUnchangedLines(c.DropFileBytes, linesAsFound, lines);
}

void SetLogonTo(CallerRecord& c, const LocalTime& now) {
  c.LogonTime = HhMm(now);
  c.LogonMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
}

int ComPortOfName(std::string_view name) {
  if (name.ends_with(':')) name.remove_suffix(1);
  if (name.size() == 4 && name.starts_with("COM") && name[3] >= '0' && name[3] <= '4') {
    return name[3] - '0';
  }
  return -1;
}

int16_t MinutesOfSeconds(std::string_view seconds) { return ToInt16(NumberInt32(seconds) / 60); }

int16_t MinuteOfHhMm(std::string_view hhmm) {
  std::string_view hours = hhmm.substr(0, 2);
  std::string_view minutes = hhmm.substr(hhmm.size() < 2 ? 0 : hhmm.size() - 2);
  return static_cast<int16_t>(NumberInt16(hours) * 60 + NumberInt16(minutes));
}

}  // namespace tarvo
