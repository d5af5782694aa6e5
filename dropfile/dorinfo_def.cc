// DORINFOx.DEF (kind 6): 13 lines naming the BBS, its operator, the port and
// speed, and the caller; the x of the name is the node. Written back with the
// minutes left, numbers with a sign position.
#include "dropfile/dorinfo_def.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLineCount = 13;
constexpr size_t kShortestFile = 12;

// The lines that are one field each way; 11 to 13 have rules of their own.
constexpr LineField kLines[] = {
    {1, &CallerRecord::DropBbsName}, {4, &CallerRecord::ComPortText},
    {7, &CallerRecord::FirstName},   {8, &CallerRecord::LastName},
    {9, &CallerRecord::City},        {10, &CallerRecord::GraphicsText},
};
constexpr LineFieldOf<DorinfoCarry> kCarried[] = {
    {2, &DorinfoCarry::SysopFirst},
    {3, &DorinfoCarry::SysopLast},
    {5, &DorinfoCarry::SpeedLine},
    {6, &DorinfoCarry::Line6},
};

// "2400 BAUD,N,8,1" gives 2400. Hosts today also write the bare rate
// ("19200"), which is the speed itself.
std::string SpeedOfLine(const std::string& speedLine) {
  return speedLine.substr(0, speedLine.find(' '));
}

// COM0 is local on port 1; COM1 to COM4 their port (some hosts add a colon,
// "COM2:"); anything else port 1.
void SetPort(CallerRecord& c) {
  int port = ComPortOfName(c.ComPortText);
  c.ComPort = static_cast<int16_t>(std::max(port, 1));
  if (port == 0) c.ConnectSpeed = "LOCAL";
}

// The x of DORINFOx.DEF: the 8th of the path's last 12 characters.
int16_t NodeOfPath(const std::string& path) {
  std::string_view tail = path;
  tail.remove_prefix(tail.size() - std::min<size_t>(tail.size(), 12));
  int16_t node = tail.size() >= 8 ? NumberInt16(tail.substr(7, 1)) : 0;
  return std::max<int16_t>(node, 1);
}

// The fields the file's lines give, whatever the run.
void TakeDorinfoBytes(CallerRecord& c, std::string_view bytes) {
  const std::vector<std::string> lines = DropFileLines(bytes, kLineCount);
  ReadLineFields(c, lines, kLines);
  ReadLineFields(c.dorinfo, lines, kCarried);
  c.ConnectSpeed = SpeedOfLine(c.dorinfo.SpeedLine);
  c.GivenSpeed = c.ConnectSpeed;
  SetPort(c);
  c.UserName = c.FirstName + " " + c.LastName;
  c.ColorMode = c.GraphicsText != "0";
  c.SecurityLevel = NumberInt32(lines[10]);
  c.MinutesRemaining = NumberInt16(lines[11]);
  c.dorinfo.Line13 = lines[12];
}

std::vector<std::string> DorinfoLinesOf(const CallerRecord& c) {
  std::vector<std::string> lines(kLineCount - 1);
  WriteLineFields(c, lines, kLines);
  WriteLineFields(c.dorinfo, lines, kCarried);
  if (c.LocalMode) lines[3] = "COM0";
  lines[10] = SignedDecimal(c.SecurityLevel);
  lines[11] = SignedDecimal(c.MinutesLeft);
  if (!c.dorinfo.Line13.empty()) lines.push_back(c.dorinfo.Line13);
  return lines;
}

}  // namespace

DropFileReading ReadDorinfoDef(CallerRecord c, std::string_view bytes, const LocalTime& now) {
  c.DropFileKind = kDorinfoDef;
  if (bytes.size() < kShortestFile)
    return DropFileRefusal{.shown = RefusalShown::kErrorReading, .text = {}};
  TakeDorinfoBytes(c, bytes);
  c.DropFileBytes = bytes;

  c.NodeNumber = NodeOfPath(c.DropFilePath);
  c.LocalDisplay = true;
  c.DteSpeed = c.ConnectSpeed;
  SetLogonTo(c, now);
  c.TimesOn = 1;
  c.LastCallDate = "01-01-80";
  return c;
}

std::string DorinfoDefBytes(const CallerRecord& c) {
  return ChangedLinesBytes(c, TakeDorinfoBytes, DorinfoLinesOf);
}

}  // namespace tarvo
