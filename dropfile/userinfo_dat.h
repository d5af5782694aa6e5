// USERINFO.DAT, drop-file kind 8: 18 lines whose values override those of
// the DOOR.SYS beside it (dropfile/door_sys_beside.h), which is read first.
// It is never written; that DOOR.SYS is written back instead.
#pragma once

#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

// The record with the DOOR.SYS beside read into it, overridden by the
// file's fields; lines missing at its end are empty, so every file is read.
DropFileReading ReadUserinfoDat(CallerRecord withDoorSys, std::string_view bytes);

}  // namespace tarvo
