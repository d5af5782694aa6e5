// SFDOORS.DAT (kind 7): 32 lines, the speed as a number (0 when local), the
// log-on time in seconds after midnight and switches as TRUE and FALSE.
// Written back whole with the minutes left.
#include "dropfile/sfdoors_dat.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/time_text.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLineCount = 32;

// Lines that are one field each way; 5, 7, 21 and 27 have rules of their own.
constexpr LineField kLines[] = {
    {1, &CallerRecord::UserRecordNumber}, {2, &CallerRecord::UserName},
    {3, &CallerRecord::Password},         {4, &CallerRecord::FirstName},
    {6, &CallerRecord::ComPort},          {11, &CallerRecord::SecurityLevel},
    {12, &CallerRecord::Uploads},         {13, &CallerRecord::Downloads},
    {14, &CallerRecord::DailyTimeLimit},  {24, &CallerRecord::NodeNumber},
    {26, &CallerRecord::FilesToday},      {28, &CallerRecord::KbDownloadedToday},
    {29, &CallerRecord::KbUploaded},      {30, &CallerRecord::KbDownloaded},
    {31, &CallerRecord::HomePhone},       {32, &CallerRecord::City},
};
constexpr LineFieldOf<SfdoorsCarry> kCarried[] = {
    {8, &SfdoorsCarry::Line8},   {9, &SfdoorsCarry::Line9},   {10, &SfdoorsCarry::AnsiText},
    {15, &SfdoorsCarry::Line15}, {16, &SfdoorsCarry::Line16}, {17, &SfdoorsCarry::Line17},
    {18, &SfdoorsCarry::Line18}, {19, &SfdoorsCarry::Line19}, {20, &SfdoorsCarry::Line20},
    {22, &SfdoorsCarry::Line22}, {23, &SfdoorsCarry::Line23}, {25, &SfdoorsCarry::Line25},
};

// Seconds after midnight as h:m, without leading zeros (36300 gives 10:5).
std::string TimeOfSeconds(int32_t seconds) {
  return Decimal(seconds / 3600) + ":" + Decimal(seconds % 3600 / 60);
}

void TakeSfdoorsBytes(CallerRecord& c, std::string_view bytes) {
  const std::vector<std::string> lines = DropFileLines(bytes, kLineCount);
  ReadLineFields(c, lines, kLines);
  ReadLineFields(c.sfdoors, lines, kCarried);
  // 0, 00 and anything that is not a number (the word LOCAL too) are local.
  c.ConnectSpeed = NumericValue(lines[4]) == 0 ? "LOCAL" : lines[4];
  c.MinutesRemaining = NumberInt16(lines[6]);
  c.AnsiDetected = c.ColorMode = UpperCase(c.sfdoors.AnsiText) == "TRUE";
  // LogonMinute keeps the door's start: the door counts its own minutes.
  c.LogonTime = TimeOfSeconds(c.sfdoors.Line15);
  c.ErrorCorrected = UpperCase(lines[20]) == "TRUE";
}

std::vector<std::string> SfdoorsLinesOf(const CallerRecord& c) {
  std::vector<std::string> lines(kLineCount);
  WriteLineFields(c, lines, kLines);
  WriteLineFields(c.sfdoors, lines, kCarried);
  lines[4] = c.ConnectSpeed == "LOCAL" ? "0" : c.ConnectSpeed;
  lines[6] = Decimal(c.MinutesLeft);
  lines[20] = c.ErrorCorrected ? "TRUE" : "FALSE";
  lines[26] = "0";
  return lines;
}

}  // namespace

DropFileReading ReadSfdoorsDat(CallerRecord c, std::string_view bytes, const LocalTime& now) {
  c.DropFileKind = kSfdoorsDat;
  c.LocalDisplay = true;
  c.LastCallDate = MmDdYy(now);
  SetLogonTo(c, now);
  c.TimesOn = 1;
  TakeSfdoorsBytes(c, bytes);
  c.DropFileBytes = bytes;
  return c;
}

std::string SfdoorsDatBytes(const CallerRecord& c) {
  // Line 27 is set to 0 whatever it held.
  return ChangedLinesBytes(c, TakeSfdoorsBytes, SfdoorsLinesOf, {27});
}

}  // namespace tarvo
