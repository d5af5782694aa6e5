// GTUSER.BBS, drop-file kind 9: one line of blank-separated values, read
// from its bytes, never written back. The file names no port or node: the
// door's configuration does, on its lines 5 and 6.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "seams/clock.h"

namespace tarvo {

// The configuration's lines 5 and 6, where it has them.
struct GtuserPortAndNode {
  std::optional<std::string> portLine;
  std::optional<std::string> nodeLine;
};

// The record started with the port and node configured (1 when missing or
// below 1) and the fields of the file's first line; the minutes left count
// from the log-on to now. An empty file, or a line of too few fields, is a
// Fault.
DropFileReading ReadGtuserBbs(CallerRecord started, std::string_view bytes, const LocalTime& now,
                              const GtuserPortAndNode& configured);

}  // namespace tarvo
