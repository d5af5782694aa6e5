// DOOR.SYS: read into the caller record and written back with the minutes
// left, every line the door did not change as it was found. Lines end at CR
// LF, a lone CR or a lone LF, because BBS hosts on Unix write LF alone.
#include "dropfile/door_sys.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

// Fault location: kind 3 times 100, plus 3 for reading its lines.
constexpr int16_t kReadLinesStep = 303;

constexpr size_t kShortestFile = 12;

using C = CallerRecord;

// Lines read and written back the same way (the writer then changes lines 17,
// 18, 19 and 24): texts as they are, numbers by their numeric value and in decimal.
const LineField kSameBothWays[] = {
    {1, &C::ComPortText},
    {2, &C::DoorSysSpeedText},
    {3, &C::Parity},
    {4, &C::NodeNumber},
    {5, &C::DteSpeed},
    {10, &C::UserName},
    {11, &C::City},
    {12, &C::HomePhone},
    {13, &C::DataPhone},
    {14, &C::Password},
    {15, &C::SecurityLevel},
    {16, &C::TimesOn},
    {18, &C::SecondsRemainingText},
    {20, &C::GraphicsText},
    {21, &C::PageLength},
    {22, &C::ExpertMode},
    {23, &C::ConferencesJoined},
    {24, &C::ConferenceArea},
    {25, &C::ExpirationDate},
    {26, &C::UserRecordNumber},
    {27, &C::DefaultProtocol},
    {28, &C::Uploads},
    {29, &C::Downloads},
    {30, &C::KbDownloadedToday},
    {31, &C::DailyKbLimit},
    {32, &C::BirthDate},
    {33, &C::MainPath},
    {34, &C::GenPath},
    {35, &C::SysopName},
    {36, &C::AliasName},
    {37, &C::EventTime},
    {39, &C::AnsiNgText},
    {40, &C::RecordLocking},
    {41, &C::DefaultColor},
    {42, &C::TimeCredit},
    {43, &C::LastScanDate},
    {44, &C::LogonTime},
    {45, &C::LastCallTime},
    {46, &C::MaxDailyFiles},
    {47, &C::FilesToday},
    {48, &C::KbUploaded},
    {49, &C::KbDownloaded},
    {50, &C::UserComment},
    {51, &C::DoorsOpened},
    {52, &C::MessagesLeft},
};

struct FlagLine {
  size_t line;
  bool C::*flag;
};

// "Y" (upper case, exactly) is true; the writer puts back "Y" or "N".
constexpr FlagLine kFlags[] = {
    {6, &C::LocalDisplay}, {7, &C::PrinterOn},       {8, &C::PageBell},
    {9, &C::CallerAlarm},  {38, &C::ErrorCorrected},
};

constexpr size_t kLastCallDateLine = 17;
constexpr size_t kSecondsLine = 18;
constexpr size_t kMinutesLine = 19;
constexpr size_t kConferenceAreaLine = 24;

std::string_view Mid(std::string_view text, size_t start, size_t length) {
  return start >= text.size() ? std::string_view() : text.substr(start, length);
}

std::string_view Right(std::string_view text, size_t length) {
  return text.size() <= length ? text : text.substr(text.size() - length);
}

// mm-dd-yy from mm/dd/yy, mm-dd-yy or mm/dd/yyyy. An empty line stays empty
// rather than becoming "--" in the file the BBS reads back.
std::string LastCallDateOf(std::string_view line) {
  if (line.empty()) return {};
  return std::string(Mid(line, 0, 2)) + "-" + std::string(Mid(line, 3, 2)) + "-" +
         std::string(Right(line, 2));
}

// COM1: to COM4: name a port; anything else is a local run.
int16_t PortOf(const std::string& comPortText) {
  static const std::array<std::string_view, 4> kPorts = {"COM1:", "COM2:", "COM3:", "COM4:"};
  for (size_t i = 0; i < kPorts.size(); ++i) {
    if (comPortText == kPorts[i]) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

std::vector<std::string> TrimmedLines(std::string_view bytes) {
  std::vector<std::string> lines = SplitTextLines(bytes, LineEnds::kAny);
  if (lines.size() < kDoorSysLines) {
    throw Fault(kInputPastEnd, kReadLinesStep, FaultModule::kDropFile,
                "DOOR.SYS has " + std::to_string(lines.size()) + " lines; it needs 52");
  }
  lines.resize(kDoorSysLines);
  for (std::string& line : lines) line = Trim(line);
  return lines;
}

// The 12-hour suffix of a time, if any: 1 for "pm", -1 for "am", 0 for none;
// the time without it is left in hhmm.
int TwelveHourSuffix(std::string_view& hhmm) {
  std::string tail = UpperCase(Right(hhmm, 2));
  if (hhmm.size() < 3 || (tail != "AM" && tail != "PM")) return 0;
  hhmm = std::string_view(hhmm.data(), hhmm.size() - 2);
  while (!hhmm.empty() && hhmm.back() == ' ') hhmm.remove_suffix(1);
  return tail == "PM" ? 1 : -1;
}

}  // namespace

// Only hours 1 to 11 move with pm, and only hour 12 with am: a host that
// writes "13:05 PM" means 13:05.
int16_t DoorSysLogonMinute(std::string_view logonTime) {
  const int suffix = TwelveHourSuffix(logonTime);
  int minute = MinuteOfHhMm(logonTime);
  const int hour = minute / 60;
  if (suffix < 0 && hour == 12) minute -= 12 * 60;
  if (suffix > 0 && hour >= 1 && hour <= 11) minute += 12 * 60;
  return static_cast<int16_t>(minute);
}

void TakeDoorSysBytes(CallerRecord& c, std::string_view bytes) {
  const std::vector<std::string> lines = TrimmedLines(bytes);
  ReadLineFields(c, lines, kSameBothWays);
  for (const FlagLine& entry : kFlags) c.*entry.flag = lines[entry.line - 1] == "Y";
  c.ConnectSpeed = c.DoorSysSpeedText;
  c.GivenSpeed = c.DoorSysSpeedText;
  c.ComPort = PortOf(c.ComPortText);
  if (c.ComPort == 0) c.ConnectSpeed = "LOCAL";
  c.LastCallDate = LastCallDateOf(lines[kLastCallDateLine - 1]);
  c.MinutesRemaining = NumberInt16(lines[kMinutesLine - 1]);
  c.ColorMode = c.GraphicsText == "GR";
  c.LogonMinute = DoorSysLogonMinute(c.LogonTime);
}

std::vector<std::string> DoorSysLinesOf(const CallerRecord& c) {
  std::vector<std::string> lines(kDoorSysLines);
  WriteLineFields(c, lines, kSameBothWays);
  for (const FlagLine& entry : kFlags) lines[entry.line - 1] = c.*entry.flag ? "Y" : "N";
  lines[kLastCallDateLine - 1] = c.LastCallDate;
  lines[kMinutesLine - 1] = Decimal(c.MinutesLeft);
  // A BBS that reads the seconds must find the minutes the door writes; with
  // the minutes as read, the seconds keep whatever the BBS wrote there.
  if (c.MinutesLeft != c.MinutesRemaining)
    lines[kSecondsLine - 1] = Decimal(int32_t{c.MinutesLeft} * 60);
  lines[kConferenceAreaLine - 1] = c.ConferenceArea.substr(
      std::min(c.ConferenceArea.find_first_not_of(' '), c.ConferenceArea.size()));
  return lines;
}

DropFileReading ReadDoorSys(CallerRecord c, std::string_view bytes) {
  c.DropFileKind = kDoorSys;
  if (bytes.size() < kShortestFile)
    return DropFileRefusal{.text = "Error reading " + c.DropFilePath};
  TakeDoorSysBytes(c, bytes);
  c.DropFileBytes = bytes;
  return c;
}

std::string DoorSysBytes(const CallerRecord& c) {
  return ChangedLinesBytes(c, TakeDoorSysBytes, DoorSysLinesOf);
}

}  // namespace tarvo
