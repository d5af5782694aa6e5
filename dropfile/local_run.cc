// Quotes the line of the drop file that made the run local, by kind, so the
// sysop sees exactly which value to change.
#include "dropfile/local_run.h"

#include "base/text.h"

namespace tarvo {
namespace {

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Line(const std::string& file, int line, const std::string& text) {
  return file + " line " + std::to_string(line) + " " + Quoted(text);
}

}  // namespace

std::string LocalRunEvidence(const CallerRecord& c) {
  const std::string file = FileName(c.DropFilePath);
  switch (c.DropFileKind) {
    case kDoorSys:
      return Line(file, 1, c.ComPortText);
    case kDoor32Sys:
      return Line(file, 1, Decimal(c.Door32CommType));
    case kDorinfoDef:
      return Line(file, 4, c.ComPortText);
    case kCallinfoBbs:
      if (UpperCase(c.callinfo.Line28) == "LOCAL") return Line(file, 28, c.callinfo.Line28);
      return Line(file, 29, c.ComPortText);
    case kUserinfoDat:  // its line 2 overrides the speed of the DOOR.SYS beside it
      return Line(file, 2, c.ConnectSpeed);
    default:
      return file + " gives the speed \"LOCAL\"";
  }
}

}  // namespace tarvo
