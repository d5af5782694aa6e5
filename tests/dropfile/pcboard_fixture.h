// PCBoard files for the tests of kinds 1 and 2: a remote caller's PCBOARD.SYS,
// the matching user-file record and USERS.SYS, and a node folder holding them
// with the PCBOARD.DAT that names the user file. The bytes are encoded here on
// their own, so a fault in the door's byte helpers cannot cancel itself out.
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

// A node folder: PCBOARD.SYS, PCBOARD.DAT, and the user file USERS with the
// sample record as record 3 of 4.
struct PcboardNode {
  explicit PcboardNode(const std::string& pcboardSys = SamplePcboardSys());
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, std::string_view bytes) const;

  std::string dir;
};

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

}  // namespace tarvo::testing
