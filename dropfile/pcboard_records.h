// What the two PCBoard kinds share: the PCBOARD.SYS record, the PCBOARD.DAT
// line that names the user file, and the caller's 400-byte user record.
// PCBOARD.SYS is kept whole from start-up (files from today's BBS software
// are longer than the record) so that the writers change only their fields.
//
// Each file's name comes from the one read before it (PCBOARD.DAT names the
// user file, PCBOARD.SYS the record in it), and a file that cannot be read is
// a fault at the step that reads it; so the readers are handed the files as
// a source to read from in that order, not as bytes read beforehand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo {

inline constexpr size_t kPcboardSysSize = 128;
inline constexpr size_t kUserRecordSize = 400;

// Where a PCBoard reader reads its files: the file system at run time, bytes
// held in memory in tests. A file that cannot be read is a Fault at the
// location given (Fault 53 for a missing one).
struct PcboardFiles {
  // The whole file.
  std::function<std::string(const std::string& path, int16_t location)> whole;
  // length bytes from offset; fewer at the end of the file.
  std::function<std::string(const std::string& path, uint64_t offset, size_t length,
                            int16_t location)>
      range;
  // PCBOARD.DAT's path when the environment names one (PCBDAT), else empty.
  std::string pcbdat;
};

// A file a PCBoard writer replaces, with the fault location of its writing.
struct PcboardFileOut {
  std::string path;
  std::string bytes;
  int16_t location;
};

// Takes the PCBOARD.SYS bytes into PcboardSysBytes and the fields both kinds
// use. A file shorter than the record is refused with refusalText; a blank
// connection speed ends the door without a word.
std::optional<DropFileRefusal> TakePcboardSysCommon(CallerRecord& c, std::string_view bytes,
                                                    const std::string& refusalText);

// The file kept from start-up with the fields both kinds write back.
std::string PcboardSysWithCommonFields(const CallerRecord& c, int16_t location);

// A record holding what the kept PCBOARD.SYS says in every field both kinds
// write, for telling which of them the door changed (see write_back.h).
CallerRecord PcboardSysAsFound(const std::string& bytes);

// Sets UsersFilePath from line 29 of PCBOARD.DAT (119 lines at least), which
// files.pcbdat names, or else the PCBOARD.SYS path with "DAT" for its last
// three characters.
void LookUpUsersFile(CallerRecord& c, const PcboardFiles& files, const std::string& pcboardSysPath,
                     int16_t location);

// Record UserRecordNumber (from 1) of the user file; faults when the number
// is below 1 or the record is not wholly in the file.
std::string ReadUserRecord(const CallerRecord& c, const PcboardFiles& files, int16_t location);

// The dates both kinds take from the user record: LastCallDate (yymmdd
// rebuilt as mm-dd-yy), LastScanDate, ExpirationDate.
void TakeUserRecordDates(CallerRecord& c, std::string_view userRecord);

}  // namespace tarvo
