// USERS.SYS (kind 2): the caller's 258-byte user record that PCBoard hands a
// door beside PCBOARD.SYS, plus three dates from the user file. At exit both
// files are written back: PCBOARD.SYS first, then USERS.SYS with its update
// mark set so the BBS takes the changed fields.
#pragma once

#include <string>
#include <vector>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "dropfile/pcboard_records.h"
#include "seams/clock.h"

namespace tarvo {

// The PCBOARD.SYS of the same folder: USERS.SYS's name replaced.
std::string PcboardSysBeside(const std::string& usersSysPath);

// The PCBOARD.SYS beside USERS.SYS, PCBOARD.DAT, the caller's record of the
// user file, then USERS.SYS (at the drop file's path), read through files in
// that order.
DropFileReading ReadUsersSys(CallerRecord started, const PcboardFiles& files);

// Both files as the writer leaves them, PCBOARD.SYS first: the bytes read at
// start-up with the door's changes, USERS.SYS marked updated at now, the time
// of this call. Faults when either record was not read.
std::vector<PcboardFileOut> UsersSysWritten(const CallerRecord& c, const LocalTime& now);

}  // namespace tarvo
