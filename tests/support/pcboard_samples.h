// PCBoard's binary drop files as a node leaves them for a remote caller: the
// PCBOARD.SYS record, the matching user-file record and USERS.SYS, and the
// PCBOARD.DAT that names the user file. The bytes are encoded here on their
// own, so a fault in the door's byte helpers cannot cancel itself out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::testing {

// Stores value low byte first in width bytes at offset.
void SetLe(std::string& bytes, size_t offset, int64_t value, size_t width);
void SetText(std::string& bytes, size_t offset, std::string_view text);

// Unused bytes hold a pattern of their own, so a writer that loses them shows.
std::string PatternBytes(size_t size, int seed);

std::string SamplePcboardSys();  // 128 bytes; user record 3
std::string SampleUserRecord();  // 400 bytes
std::string SampleUsersSys();    // 258 bytes
// lineCount lines with CR LF; line 29 names the user file.
std::string PcboardDat(const std::string& usersFile, int lineCount = 119);

}  // namespace tarvo::testing
