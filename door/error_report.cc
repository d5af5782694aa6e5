// The fault report: the error's name from the door's table of error numbers,
// the line appended to SORREL.ERR, and the report on the operator's screen
// before the program ends.
#include "door/error_report.h"

#include <array>
#include <exception>
#include <ostream>
#include <string>

#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"
#include "base/time_text.h"

namespace tarvo {

namespace {

constexpr const char* kErrorLogName = "SORREL.ERR";

struct ErrorName {
  int16_t number;
  std::string_view text;
};

constexpr std::array<ErrorName, 22> kErrorNames = {{
    {5, "Illegal Function Call"},
    {6, "Overflow"},
    {7, "Out of Memory"},
    {9, "Subscript out of range"},
    {11, "Division by Zero"},
    {13, "Type Mismatch"},
    {14, "Out of String Space"},
    {24, "Device Timeout"},
    {52, "Bad File Number"},
    {53, "File not found"},
    {54, "Bad File Mode"},
    {55, "File already OPEN"},
    {57, "Device I/O Error"},
    {58, "File Already Exists"},
    {61, "Disk Full"},
    {62, "Input Past End"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

// "Sorrel: ERROR #  53  in Line 20  ON 07-03-1995 AT 14:05:09"
std::string LogLine(int16_t errorNumber, int16_t location, const LocalTime& now) {
  return "Sorrel: ERROR # " + SignedDecimal(errorNumber) + "  in Line" + SignedDecimal(location) +
         "  ON " + MmDdYyyy(now) + " AT " + HhMmSs(now);
}

}  // namespace

std::string_view ErrorText(int16_t errorNumber) {
  for (const ErrorName& name : kErrorNames) {
    if (name.number == errorNumber) return name.text;
  }
  return "Undefined error";
}

namespace {

// A detail may hold a drop file's bytes, and every place the line goes is
// read on a terminal: it is spelt out.
std::string FaultLine(Clock& clock, int16_t errorNumber, int16_t location,
                      std::string_view detail) {
  std::string line = LogLine(errorNumber, location, clock.Now());
  if (!detail.empty()) line += "  (" + Printable(detail) + ")";
  return line;
}

// SORREL.ERR sits in the ballot's folder, where a link is never followed.
bool AppendFaultLine(const std::string& line, int16_t location) {
  try {
    Folder::Open(".", Links::kRefused, location, FaultModule::kDisplay)
        .Append(kErrorLogName, line + "\r\n", location, FaultModule::kDisplay);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

bool LogFault(Clock& clock, int16_t errorNumber, int16_t location, std::string_view detail) {
  return AppendFaultLine(FaultLine(clock, errorNumber, location, detail), location);
}

bool LogFaultOrTell(Console& console, Clock& clock, int16_t errorNumber, int16_t location,
                    std::string_view detail, std::ostream* lastResort) {
  const std::string line = FaultLine(clock, errorNumber, location, detail);
  if (AppendFaultLine(line, location)) return true;
  console.Write(std::string("  ") + kErrorLogName + " could not be written: ");
  console.WriteText(line);
  console.Write("\r\n");
  if (lastResort) {
    *lastResort << "tarvo: " << kErrorLogName << " could not be written: " << line << " ("
                << ErrorText(errorNumber) << ")" << std::endl;
  }
  return false;
}

// The program ends whether or not the log could be written.
void ErrorReport(Console& console, Clock& clock, int16_t errorNumber, int16_t location,
                 std::string_view detail, std::ostream* lastResort) {
  console.SetColor(28, 0);
  console.Bell();
  console.Write("\r\n");
  console.Write(ErrorText(errorNumber));
  console.Write("\r\n");
  console.SetColor(15, 0);
  console.Write("  Aborting.......\r\n");
  console.Bell();
  LogFaultOrTell(console, clock, errorNumber, location, detail, lastResort);
  throw ProgramEnd{EndReason::kFaultReported};
}

}  // namespace tarvo
