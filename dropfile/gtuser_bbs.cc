// GTUSER.BBS (kind 9): one line of blank-separated values, cut at its blanks.
// The port and node come from the door's configuration. Never written back.
#include "dropfile/gtuser_bbs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/day_clock.h"
#include "base/fault.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr int16_t kReadLocation = 902;  // opening and reading the line
constexpr int16_t kCutLocation = 904;   // cutting it into fields
constexpr int kMinutesPerDay = 1440;

// The level that the line's first character stands for.
int32_t SecurityOfCharacter(std::string_view line) {
  const char c = line.empty() ? '\0' : line[0];
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}

// Position (from 1) of the first blank at or after position from; 0 when there is none.
size_t BlankFrom(const std::string& line, size_t from) {
  if (from > line.size()) return 0;
  size_t found = line.find(' ', from - 1);
  return found == std::string::npos ? 0 : found + 1;
}

// Fields 2 to 9 (index 2 to 9): field n runs from blank p(n-1) up to blank
// p(n). The 7th blank is looked for one character after the 6th plus one.
std::array<std::string, 10> CutFields(const std::string& line) {
  std::array<size_t, 10> blank{};
  blank[1] = BlankFrom(line, 1);
  for (size_t n = 2; n <= 9; ++n) {
    blank[n] = BlankFrom(line, blank[n - 1] + (n == 7 ? 2 : 1));
    if (blank[n - 1] == 0 || blank[n] == 0) {
      throw Fault(kIllegalFunctionCall, kCutLocation, FaultModule::kDropFile,
                  "GTUSER.BBS line has too few fields: " + line);
    }
  }
  std::array<std::string, 10> fields;
  for (size_t n = 2; n <= 9; ++n) {
    fields[n] = Trim(std::string_view(line).substr(blank[n - 1] - 1, blank[n] - blank[n - 1]));
  }
  return fields;
}

// "19200,2400" is the port's and the connection's speed; LOCAL anywhere is local.
void SetSpeeds(CallerRecord& c, const std::string& field) {
  size_t comma = field.find(',');
  if (comma == std::string::npos) {
    c.ConnectSpeed = field;
  } else {
    c.DteSpeed = Trim(field.substr(0, comma));
    c.ConnectSpeed = Trim(field.substr(comma + 1));
  }
  if (field.find("LOCAL") != std::string::npos) c.ConnectSpeed = "LOCAL";
}

// Minutes since the log-on, across midnight too (a log-on at 23:50 is 15
// minutes before 00:05, not a day after it), and none for a log-on a few
// minutes ahead of this machine's clock.
int MinutesSinceLogon(const CallerRecord& c, const LocalTime& now) {
  return ForwardWithinDay(c.LogonMinute, now.hour * 60 + now.minute, kMinutesPerDay);
}

// A configuration without the lines leaves the port and the node at 1.
void TakePortAndNode(CallerRecord& c, const GtuserPortAndNode& configured) {
  if (configured.portLine) {
    c.ComPortText = Trim(*configured.portLine);
    c.ComPort = NumberInt16(c.ComPortText);
  }
  if (configured.nodeLine) c.NodeNumber = NumberInt16(*configured.nodeLine);
  if (c.ComPort < 1) c.ComPort = 1;
  if (c.NodeNumber < 1) c.NodeNumber = 1;
}

}  // namespace

DropFileReading ReadGtuserBbs(CallerRecord c, std::string_view bytes, const LocalTime& now,
                              const GtuserPortAndNode& configured) {
  TakePortAndNode(c, configured);
  c.DropFileKind = kGtuserBbs;
  TextReader reader{std::string(bytes), LineEnds::kAny};
  std::optional<std::string> first = reader.ReadLine();
  if (!first) {
    throw Fault(kInputPastEnd, kReadLocation, FaultModule::kDropFile, "GTUSER.BBS is empty");
  }
  const std::string line = Trim(*first);

  c.SecurityLevel = SecurityOfCharacter(line);
  std::array<std::string, 10> field = CutFields(line);
  c.FirstName = field[2];
  c.LastName = field[3] == ";" ? " " : field[3];
  c.UserName = c.FirstName + " " + c.LastName;
  SetSpeeds(c, field[5]);
  c.ColorMode = field[6] == "ANSI";
  c.LastCallDate = field[7];

  c.LogonTime = line.substr(line.size() - std::min<size_t>(line.size(), 5));
  c.LogonMinute = MinuteOfHhMm(c.LogonTime);
  const int allowed = std::min(NumberInt16(field[8]), NumberInt16(field[9]));
  c.MinutesRemaining = ToInt16(allowed - MinutesSinceLogon(c, now));
  c.LocalDisplay = true;
  return c;
}

}  // namespace tarvo
