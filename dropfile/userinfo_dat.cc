// USERINFO.DAT (kind 8): an 18-line text file whose values override those of
// the DOOR.SYS beside it, which GetSys has read first. It is never written;
// PutSys writes that DOOR.SYS back instead.
#include "dropfile/fault.h"
#include "dropfile/files.h"
#include "dropfile/formats.h"
#include "dropfile/text.h"
#include "dropfile/text_reader.h"

namespace tarvo {
namespace {

constexpr int kLines = 18;
constexpr int16_t kReadStep = 802;  // fault location: reading the file

std::vector<std::string> ReadLines(const CallerRecord& c) {
  const std::string& path = c.DropFileOpenPath.empty() ? c.DropFilePath : c.DropFileOpenPath;
  TextReader reader(ReadWholeFile(path, kReadStep, FaultModule::kDropFile), LineEnds::kAny);
  std::vector<std::string> lines(kLines + 1);  // lines[1] to lines[18]; missing ones stay empty
  for (int number = 1; number <= kLines; ++number) {
    std::optional<std::string> line = reader.ReadLine();
    if (!line) break;
    lines[number] = Trim(*line);
  }
  return lines;
}

int16_t MinuteOfDay(const std::string& hhmm) {
  const size_t last = hhmm.size() - std::min<size_t>(2, hhmm.size());
  return static_cast<int16_t>(NumberInt16(hhmm.substr(0, 2)) * 60 + NumberInt16(hhmm.substr(last)));
}

}  // namespace

void ReadUserinfoDat(Session& s) {
  CallerRecord& c = s.caller;
  c.DropFileKind = kUserinfoDat;
  const std::vector<std::string> line = ReadLines(c);
  c.UserName = line[1];
  c.ConnectSpeed = line[2];
  c.AnsiNgText = line[4];
  c.ErrorCorrected = line[5] == "Y";
  c.LogonTime = Trim(line[6].substr(0, 5));
  c.LogonMinute = MinuteOfDay(c.LogonTime);
  c.MinutesRemaining = NumberInt16(line[8]);
  c.AliasName = line[15];
}

}  // namespace tarvo
