// Drop-file kind 8 keeps its caller in the DOOR.SYS of USERINFO.DAT's folder:
// for the scope of this guard the record's paths name that DOOR.SYS, so the
// DOOR.SYS reader and writer run on it unchanged.
#pragma once

#include <string>

#include "base/caller_record.h"

namespace tarvo {

class DoorSysBeside {
 public:
  explicit DoorSysBeside(CallerRecord& c);
  ~DoorSysBeside();
  DoorSysBeside(const DoorSysBeside&) = delete;
  DoorSysBeside& operator=(const DoorSysBeside&) = delete;

 private:
  CallerRecord& caller_;
  std::string savedPath_;
  std::string savedOpenPath_;
};

}  // namespace tarvo
