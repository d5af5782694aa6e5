// Drop-file kind 8 keeps its caller in the DOOR.SYS of USERINFO.DAT's folder:
// that DOOR.SYS is read first, by the DOOR.SYS reader, and it is the file
// written back.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

// The path with its last 12 characters ("USERINFO.DAT") made "DOOR.SYS".
std::string DoorSysBesidePath(const std::string& userinfoPath);

// The DOOR.SYS beside the record's USERINFO.DAT read into it: for the read
// the record's paths name that DOOR.SYS (a refusal names it), and the
// record read names the USERINFO.DAT again.
DropFileReading ReadDoorSysBeside(CallerRecord started, std::string_view doorSysBytes);

}  // namespace tarvo
