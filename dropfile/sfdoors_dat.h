// SFDOORS.DAT, drop-file kind 7: 32 lines, read from its bytes and written
// back as bytes.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "seams/clock.h"

namespace tarvo {

// The record started with the file's fields, the last call today and the
// door's log-on at now; lines missing at its end are empty, so every file
// is read.
DropFileReading ReadSfdoorsDat(CallerRecord started, std::string_view bytes, const LocalTime& now);

// The file the writer puts back: the lines the door changed anew (the
// minutes left; line 27 always 0), the rest as they were read.
std::string SfdoorsDatBytes(const CallerRecord& c);

}  // namespace tarvo
