// CALLINFO.BBS (kind 4): up to 36 lines, the connection speed of line 2 as a
// one-digit code. Written back whole with the minutes left and used.
#include "dropfile/callinfo_bbs.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/text.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLineCount = 36;
constexpr size_t kShortestFile = 12;
constexpr int kRefusalWaitSeconds = 3;

// Lines that are one field each way. Lines 31 to 34 and 36 are here too: the
// rule "taken only when not empty" changes nothing for a field that starts
// empty. Lines 2, 5 and 35 have rules of their own.
constexpr LineField kLines[] = {
    {1, &CallerRecord::UserName},           {3, &CallerRecord::City},
    {4, &CallerRecord::SecurityLevel},      {6, &CallerRecord::GraphicsText},
    {7, &CallerRecord::Password},           {8, &CallerRecord::UserRecordNumber},
    {9, &CallerRecord::MinutesUsed},        {12, &CallerRecord::ConferencesJoined},
    {13, &CallerRecord::FilesToday},        {14, &CallerRecord::DailyKbLimit},
    {15, &CallerRecord::KbDownloadedToday}, {17, &CallerRecord::HomePhone},
    {19, &CallerRecord::ExpertMode},        {20, &CallerRecord::DefaultProtocol},
    {21, &CallerRecord::LastScanDate},      {22, &CallerRecord::TimesOn},
    {23, &CallerRecord::PageLength},        {25, &CallerRecord::Uploads},
    {26, &CallerRecord::Downloads},         {29, &CallerRecord::ComPortText},
    {30, &CallerRecord::BirthDate},         {31, &CallerRecord::DteSpeed},
};
constexpr LineFieldOf<CallinfoCarry> kCarried[] = {
    {10, &CallinfoCarry::Line10}, {11, &CallinfoCarry::Line11}, {16, &CallinfoCarry::Line16},
    {18, &CallinfoCarry::Line18}, {24, &CallinfoCarry::Line24}, {27, &CallinfoCarry::Line27},
    {28, &CallinfoCarry::Line28}, {32, &CallinfoCarry::Line32}, {33, &CallinfoCarry::Line33},
    {34, &CallinfoCarry::Line34}, {36, &CallinfoCarry::Line36},
};

// Line 2's codes, "0" to "5", and the speeds they stand for.
constexpr std::array<std::string_view, 6> kSpeedOfCode = {"2400", "300",   "1200",
                                                          "9600", "19200", "LOCAL"};

std::string SpeedOfCode(const std::string& line) {
  if (line.size() == 1 && line[0] >= '0' && line[0] <= '5') {
    return std::string(kSpeedOfCode[static_cast<size_t>(line[0] - '0')]);
  }
  return line;
}

std::string CodeOfSpeed(const std::string& speed) {
  auto found = std::find(kSpeedOfCode.begin(), kSpeedOfCode.end(), speed);
  if (found == kSpeedOfCode.end()) return speed;
  return std::string(1, static_cast<char>('0' + (found - kSpeedOfCode.begin())));
}

// "12/31/93 10:15" gives 12-31-93.
std::string DateOfLine(const std::string& line) {
  std::string date = line.substr(0, 8);
  std::replace(date.begin(), date.end(), '/', '-');
  return date;
}

void TakeCallinfoBytes(CallerRecord& c, std::string_view bytes) {
  const std::vector<std::string> lines = DropFileLines(bytes, kLineCount);
  ReadLineFields(c, lines, kLines);
  ReadLineFields(c.callinfo, lines, kCarried);
  c.ConnectSpeed = SpeedOfCode(lines[1]);
  c.GivenSpeed = c.ConnectSpeed;
  c.MinutesRemaining = NumberInt16(lines[4]);
  c.ColorMode = c.GraphicsText == "COLOR";
  c.LogonTime = Trim(c.callinfo.Line11.substr(0, 5));
  c.LogonMinute = MinuteOfHhMm(c.LogonTime);
  c.LastCallDate = DateOfLine(c.callinfo.Line18);
  if (UpperCase(c.callinfo.Line28) == "LOCAL") c.ConnectSpeed = "LOCAL";
  // COM1 to COM4, with or without a colon; anything else is local.
  c.ComPort = static_cast<int16_t>(std::max(ComPortOfName(c.ComPortText), 0));
  if (c.ComPort == 0) c.ConnectSpeed = "LOCAL";
  c.ErrorCorrected = c.callinfo.Line33.find("MNP") != std::string::npos;
  c.NodeNumber = lines[34].empty() ? 1 : std::max<int16_t>(NumberInt16(lines[34]), 1);
}

std::vector<std::string> CallinfoLinesOf(const CallerRecord& c) {
  std::vector<std::string> lines(kLineCount);
  WriteLineFields(c, lines, kLines);
  WriteLineFields(c.callinfo, lines, kCarried);
  lines[1] = CodeOfSpeed(c.ConnectSpeed);
  lines[4] = Decimal(c.MinutesLeft);
  lines[34] = Decimal(c.NodeNumber);
  return lines;
}

}  // namespace

DropFileReading ReadCallinfoBbs(CallerRecord c, std::string_view bytes) {
  c.DropFileKind = kCallinfoBbs;
  if (bytes.size() < kShortestFile) {
    return DropFileRefusal{
        .shown = RefusalShown::kErrorReading, .text = {}, .waitSeconds = kRefusalWaitSeconds};
  }
  TakeCallinfoBytes(c, bytes);
  c.DropFileBytes = bytes;
  c.LocalDisplay = true;
  return c;
}

std::string CallinfoBbsBytes(const CallerRecord& c) {
  return ChangedLinesBytes(c, TakeCallinfoBytes, CallinfoLinesOf);
}

}  // namespace tarvo
