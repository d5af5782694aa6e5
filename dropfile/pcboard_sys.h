// PCBOARD.SYS (kind 1): the binary door record, with the caller's city,
// phones, counters and dates from the PCBoard user file that PCBOARD.DAT names.
// Written back with the switches and time figures the door may have changed.
#pragma once

#include <vector>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "dropfile/pcboard_records.h"

namespace tarvo {

// PCBOARD.SYS (at the drop file's path), then PCBOARD.DAT and the caller's
// record of the user file it names, read through files in that order.
DropFileReading ReadPcboardSys(CallerRecord started, const PcboardFiles& files);

// PCBOARD.SYS as the writer leaves it: the bytes read at start-up with the
// door's changes. Faults when no record was read.
std::vector<PcboardFileOut> PcboardSysWritten(const CallerRecord& c);

}  // namespace tarvo
