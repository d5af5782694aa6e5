// CALLINFO.BBS, drop-file kind 4: up to 36 lines, read from its bytes and
// written back as bytes.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

// The record started with the file's fields; a file shorter than 12 bytes is
// refused with "Error reading " and its path, and a wait of 3 seconds.
DropFileReading ReadCallinfoBbs(CallerRecord started, std::string_view bytes);

// The file the writer puts back: the lines the door changed anew (the
// minutes left, the node), the rest as they were read.
std::string CallinfoBbsBytes(const CallerRecord& c);

}  // namespace tarvo
