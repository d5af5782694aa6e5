// DORINFOx.DEF, drop-file kind 6: 13 lines, read from its bytes and written
// back as bytes; the x of the name is the node.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "seams/clock.h"

namespace tarvo {

// The record started with the file's fields, the node from the record's
// path and the log-on at now; a file shorter than 12 bytes is refused with
// "Error reading " and its path.
DropFileReading ReadDorinfoDef(CallerRecord started, std::string_view bytes, const LocalTime& now);

// The file the writer puts back: the lines the door changed anew (the
// minutes left, the port of a local run), the rest as they were read.
std::string DorinfoDefBytes(const CallerRecord& c);

}  // namespace tarvo
