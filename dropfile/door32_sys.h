// DOOR32.SYS, drop-file kind 10, the drop file of today's hosts: read from
// its bytes, never written back.
#pragma once

#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "seams/clock.h"

namespace tarvo {

// The record started with the file's fields and the door's log-on at now
// (the file has no log-on time); a file of fewer than 10 lines is Fault 62.
DropFileReading ReadDoor32Sys(CallerRecord started, std::string_view bytes, const LocalTime& now);

}  // namespace tarvo
