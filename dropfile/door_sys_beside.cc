#include "dropfile/door_sys_beside.h"

#include <algorithm>

namespace tarvo {
namespace {

// The last 12 characters ("USERINFO.DAT") become "DOOR.SYS".
std::string WithDoorSysName(const std::string& path) {
  constexpr size_t kReplaced = 12;
  return path.substr(0, path.size() - std::min(path.size(), kReplaced)) + "DOOR.SYS";
}

}  // namespace

DoorSysBeside::DoorSysBeside(CallerRecord& c)
    : caller_(c), savedPath_(c.DropFilePath), savedOpenPath_(c.DropFileOpenPath) {
  c.DropFilePath = WithDoorSysName(savedPath_);
  if (!savedOpenPath_.empty()) c.DropFileOpenPath = WithDoorSysName(savedOpenPath_);
}

DoorSysBeside::~DoorSysBeside() {
  caller_.DropFilePath = savedPath_;
  caller_.DropFileOpenPath = savedOpenPath_;
}

}  // namespace tarvo
