// What the PCBoard fuzzers share: a node folder whose PCBOARD.DAT names the
// user file USERS beside it, and a drop file read and written straight back
// through a fake session.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dropfile/files.h"
#include "support/dropfile_fixture.h"

namespace tarvo::fuzzing {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Made once per run, with PCBDAT out of the way; in memory where the host
// has a memory file system, because every write back is flushed to disk.
inline const std::string& NodeDir() {
  static const std::string dir = [] {
    ::unsetenv("PCBDAT");
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 0);
    std::string d = testing::MakeTempDir();
    std::string dat;
    for (int line = 1; line <= 119; ++line) dat += (line == 29 ? d + "/USERS" : "") + "\r\n";
    testing::WriteFile(d, "PCBOARD.DAT", dat);
    return d;
  }();
  return dir;
}

inline std::string Contents(const std::string& path) {
  return ReadWholeFile(path, 0, FaultModule::kDropFile);
}

// Reads the drop file and, when that succeeds, writes it back at once (which
// must succeed); returns how the read ended.
inline testing::Outcome ReadAndRewrite(const std::string& path, void (*read)(Session&),
                                       void (*write)(Session&)) {
  testing::FakeSession fake;
  testing::SetDropFile(fake, path);
  testing::Outcome outcome = testing::RunCaught(fake, [&] { read(fake.session); });
  if (!outcome.returned()) return outcome;
  fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
  Require(testing::RunCaught(fake, [&] { write(fake.session); }).returned());
  return outcome;
}

}  // namespace tarvo::fuzzing
