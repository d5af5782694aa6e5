// What the PCBoard fuzzers add to the drop-file fuzzers' property: a node
// folder whose PCBOARD.DAT names the user file USERS beside it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "line_drop_file_fuzz.h"

namespace tarvo::testing {

// Made once per run, with PCBDAT out of the way; in memory where the host
// has a memory file system, because every write back is flushed to disk.
inline const std::string& NodeDir() {
  static const std::string dir = [] {
    ::unsetenv("PCBDAT");
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 0);
    std::string d = MakeTempDir();
    std::string dat;
    for (int line = 1; line <= 119; ++line) dat += (line == 29 ? d + "/USERS" : "") + "\r\n";
    WriteFile(d, "PCBOARD.DAT", dat);
    return d;
  }();
  return dir;
}

}  // namespace tarvo::testing
