// DOOR.SYS, drop-file kind 3 (and the companion of kind 8): 52 lines, one
// value per line, read from its bytes and written back as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

// The lines a DOOR.SYS must have; anything after them is ignored.
constexpr size_t kDoorSysLines = 52;

// The record started with the file's fields; a file shorter than 12 bytes is
// refused with "Error reading " and its path, one of fewer than 52 lines is
// Fault 62.
DropFileReading ReadDoorSys(CallerRecord started, std::string_view bytes);

// The file the writer puts back for the record: every line the door left
// alone as it was read (dropfile/write_back.h), the minutes left anew and,
// when they changed, the seconds left with them.
std::string DoorSysBytes(const CallerRecord& c);

// Takes the fields out of a DOOR.SYS: Fault 62 when the file has fewer than
// 52 lines.
void TakeDoorSysBytes(CallerRecord& c, std::string_view bytes);

// The 52 lines the writer puts back, without their line ends.
std::vector<std::string> DoorSysLinesOf(const CallerRecord& c);

// Minutes after midnight of a DOOR.SYS log-on time: the number of its first
// two characters times 60 plus the number of its last two; a 12-hour time
// with "am" or "pm" after it is taken as such ("4:59 pm" gives 1019).
int16_t DoorSysLogonMinute(std::string_view logonTime);

}  // namespace tarvo
