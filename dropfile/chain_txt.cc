// CHAIN.TXT (kind 5, WWIV's drop file): the first 29 lines are read; times are
// in seconds, the log-on time (line 24) too. Never written back.
#include "dropfile/chain_txt.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "base/time_text.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLineCount = 29;

constexpr LineField kLines[] = {
    {1, &CallerRecord::UserRecordNumber}, {2, &CallerRecord::AliasName},
    {3, &CallerRecord::UserName},         {8, &CallerRecord::LastCallDate},
    {10, &CallerRecord::PageLength},      {11, &CallerRecord::SecurityLevel},
    {21, &CallerRecord::ComPort},         {26, &CallerRecord::KbUploaded},
    {27, &CallerRecord::Uploads},         {28, &CallerRecord::KbDownloaded},
    {29, &CallerRecord::Downloads},
};

constexpr int32_t kSecondsPerDay = 86400;

// WWIV writes the log-on time as seconds since midnight on line 24; anything
// else there leaves the log-on time unknown, and so does 0, which hosts that
// do not know the time (Envy) write.
void TakeLogonSeconds(CallerRecord& c, const std::string& line) {
  if (line.size() > 5 || !AllDigits(line)) return;
  const int32_t seconds = std::stoi(line);
  if (seconds == 0 || seconds >= kSecondsPerDay) return;
  c.LogonMinute = static_cast<int16_t>(seconds / 60);
  c.LogonTime = HhMm(LocalTime{.hour = seconds / 3600, .minute = seconds / 60 % 60});
}

}  // namespace

DropFileReading ReadChainTxt(CallerRecord c, std::string_view bytes) {
  c.DropFileKind = kChainTxt;
  std::vector<std::string> lines = DropFileLines(bytes, kLineCount);

  ReadLineFields(c, lines, kLines);
  c.ColorMode = lines[13].find('1') != std::string::npos;
  c.MinutesRemaining = MinutesOfSeconds(lines[15]);
  // WWIV writes KB for a caller at the local keyboard.
  c.ConnectSpeed = lines[19].find("KB") != std::string::npos ? "LOCAL" : lines[19];
  c.MinutesUsed = MinutesOfSeconds(lines[24]);
  TakeLogonSeconds(c, lines[23]);
  c.LocalDisplay = true;
  c.NodeNumber = 1;
  return c;
}

}  // namespace tarvo
