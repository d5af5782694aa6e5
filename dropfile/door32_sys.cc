// DOOR32.SYS (kind 10), the drop file of today's hosts: 11 lines, of which
// the first two say how the host hands over the caller's line (comm type 0
// local, 1 serial, 2 telnet; the handle), which the platform layer picks up.
// Never written back.
#include "dropfile/door32_sys.h"

#include <algorithm>
#include <string>

#include "base/fault.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr int16_t kLinesLocation = 1003;  // the lines of the file read
constexpr size_t kLineCount = 11;
// Some hosts leave out the node (line 11); fewer lines than this is a file cut short.
constexpr size_t kFewestLines = 10;

constexpr int16_t kCommLocal = 0;

enum Emulation { kAscii = 0, kAnsi = 1, kAvatar = 2, kRip = 3, kMaxGraphics = 4 };

constexpr LineField kLines[] = {
    {1, &CallerRecord::Door32CommType},   {2, &CallerRecord::Door32Handle},
    {5, &CallerRecord::UserRecordNumber}, {6, &CallerRecord::UserName},
    {7, &CallerRecord::AliasName},        {8, &CallerRecord::SecurityLevel},
};

// WWIV writes the time left in seconds; everyone else in minutes.
int16_t MinutesLeftOfLine(const std::string& host, const std::string& line) {
  if (UpperCase(host).starts_with("WWIV")) return MinutesOfSeconds(line);
  return NumberInt16(line);
}

}  // namespace

DropFileReading ReadDoor32Sys(CallerRecord c, std::string_view bytes, const LocalTime& now) {
  c.DropFileKind = kDoor32Sys;
  if (SplitTextLines(bytes, LineEnds::kAny).size() < kFewestLines) {
    throw Fault(kInputPastEnd, kLinesLocation, FaultModule::kDropFile,
                "DOOR32.SYS has fewer than 10 lines: " + c.DropFilePath);
  }
  std::vector<std::string> lines = DropFileLines(bytes, kLineCount);

  ReadLineFields(c, lines, kLines);
  if (c.UserName.empty()) c.UserName = c.AliasName;
  c.MinutesRemaining = MinutesLeftOfLine(lines[3], lines[8]);
  const int16_t emulation = NumberInt16(lines[9]);
  c.ColorMode = emulation >= kAnsi;
  // The host has seen the caller's terminal; ANSI, RIP and the graphics
  // modes all speak ANSI. Avatar may not, so the door's own test decides.
  c.AnsiDetected = emulation == kAnsi || emulation == kRip || emulation == kMaxGraphics;
  c.NodeNumber = std::max<int16_t>(NumberInt16(lines[10]), 1);

  c.GivenSpeed = lines[2];
  if (c.Door32CommType == kCommLocal) {
    c.ConnectSpeed = "LOCAL";
    c.ComPort = 0;
  } else {
    c.ConnectSpeed = lines[2];
    c.ComPort = 1;
  }
  c.LocalDisplay = true;
  // No log-on time in the file: the caller's time counts from the door's start.
  SetLogonTo(c, now);
  return c;
}

}  // namespace tarvo
