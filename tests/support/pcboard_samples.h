// PCBoard's binary drop files as a node leaves them for a remote caller: the
// PCBOARD.SYS record, the matching user-file record and USERS.SYS, and the
// PCBOARD.DAT that names the user file. The bytes are encoded here on their
// own, so a fault in the door's byte helpers cannot cancel itself out. And
// the files a PCBoard reader reads, held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/pcboard_records.h"

namespace tarvo::testing {

// Stores value low byte first in width bytes at offset.
void SetLe(std::string& bytes, size_t offset, int64_t value, size_t width);
void SetText(std::string& bytes, size_t offset, std::string_view text);

// Unused bytes hold a pattern of their own, so a writer that loses them shows.
std::string PatternBytes(size_t size, int seed);

std::string SamplePcboardSys();  // 128 bytes; user record 3
std::string SampleUserRecord();  // 400 bytes
std::string SampleUsersSys();    // 258 bytes
// USERS.SYS as the writer leaves it after a round trip at 14:07.
std::string MarkedUpdated(std::string usersSys);
// lineCount lines with CR LF; line 29 names the user file.
std::string PcboardDat(const std::string& usersFile, int lineCount = 119);

// Files by path, read as from the file system: a path not held is Fault 53
// at the location asked, naming it; a range past the end is short. The map
// is held by reference and read at each call, so it must outlive the source
// and a test may change it between readings.
using MemoryFiles = std::map<std::string, std::string>;
PcboardFiles FilesIn(const MemoryFiles& files, const std::string& pcbdat = "");

// A node folder /node in memory: PCBOARD.SYS, PCBOARD.DAT, and the user file
// USERS with the sample record as record 3 of 4.
MemoryFiles MemoryNode(const std::string& pcboardSys = SamplePcboardSys());

// The files a PCBoard writer hands back, put into files.
void Store(MemoryFiles& files, const std::vector<PcboardFileOut>& written);

}  // namespace tarvo::testing
