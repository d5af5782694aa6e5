// USERINFO.DAT's DOOR.SYS: its path is the USERINFO.DAT path with the file
// name swapped, and it is read by the DOOR.SYS reader under that path, the
// record then taking back USERINFO.DAT's own paths.
#include "dropfile/door_sys_beside.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "dropfile/door_sys.h"

namespace tarvo {

std::string DoorSysBesidePath(const std::string& userinfoPath) {
  constexpr size_t kReplaced = 12;
  return userinfoPath.substr(0, userinfoPath.size() - std::min(userinfoPath.size(), kReplaced)) +
         "DOOR.SYS";
}

DropFileReading ReadDoorSysBeside(CallerRecord started, std::string_view doorSysBytes) {
  const std::string path = started.DropFilePath;
  const std::string openPath = started.DropFileOpenPath;
  started.DropFilePath = DoorSysBesidePath(path);
  if (!openPath.empty()) started.DropFileOpenPath = DoorSysBesidePath(openPath);
  DropFileReading reading = ReadDoorSys(std::move(started), doorSysBytes);
  if (CallerRecord* c = std::get_if<CallerRecord>(&reading)) {
    c->DropFilePath = path;
    c->DropFileOpenPath = openPath;
  }
  return reading;
}

}  // namespace tarvo
