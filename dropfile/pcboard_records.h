// What the two PCBoard kinds share: the PCBOARD.SYS record, the PCBOARD.DAT
// line that names the user file, and the caller's 400-byte user record.
// PCBOARD.SYS is kept whole from start-up (files from today's BBS software
// are longer than the record) so that the writers change only their fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace tarvo {

inline constexpr size_t kPcboardSysSize = 128;
inline constexpr size_t kUserRecordSize = 400;

// Reads PCBOARD.SYS into PcboardSysBytes and takes the fields both kinds use.
// A file shorter than the record ends the program with errorText on the
// operator's screen; a blank connection speed ends it without a word.
void ReadPcboardSysCommon(Session& s, const std::string& path, const std::string& errorText,
                          int16_t location);

// The fields both kinds take from PcboardSysBytes.
void TakePcboardSysCommon(CallerRecord& c);

// The file kept from start-up with the fields both kinds write back.
std::string PcboardSysWithCommonFields(const CallerRecord& c, int16_t location);

// A record holding what the kept PCBOARD.SYS says in every field both kinds
// write, for telling which of them the door changed (see write_back.h).
CallerRecord PcboardSysAsFound(const std::string& bytes);

// Sets UsersFilePath from line 29 of PCBOARD.DAT (119 lines at least), which
// PCBDAT names, or else the PCBOARD.SYS path with "DAT" for its last three
// characters.
void LookUpUsersFile(CallerRecord& c, const std::string& pcboardSysPath, int16_t location);

// Record UserRecordNumber (from 1) of the user file; faults when the number
// is below 1 or the record is not wholly in the file.
std::string ReadUserRecord(const CallerRecord& c, int16_t location);

// The dates both kinds take from the user record: LastCallDate (yymmdd
// rebuilt as mm-dd-yy), LastScanDate, ExpirationDate.
void TakeUserRecordDates(CallerRecord& c, std::string_view userRecord);

}  // namespace tarvo
