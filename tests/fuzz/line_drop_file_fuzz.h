// The property every line-per-value drop file holds on arbitrary bytes: it is
// read, or refused with the reader's message, or ends in the error report with
// one of the reader's own faults, and a refused file is never touched. A file
// that is read and written back reads back to the very same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "base/files.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

inline std::string Contents(const std::string& path) {
  return ReadWholeFile(path, 0, FaultModule::kDropFile);
}

// GetSys, then at once PutSys; how GetSys ended.
inline Outcome ReadAndRewrite(const std::string& path) {
  FakeSession fake;
  Outcome read = RunGetSys(fake, path);
  if (!read.returned()) return read;
  fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
  Require(RunPutSys(fake).returned());
  return read;
}

inline int FuzzLineDropFile(const char* name, const uint8_t* data, size_t size,
                            std::initializer_list<int16_t> faults) {
  static const std::string dir = MakeTempDir();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = WriteFile(dir, name, bytes);

  const Outcome first = ReadAndRewrite(path);
  const std::string written = Contents(path);
  if (!first.returned()) {
    bool known = first.programEnded();
    for (int16_t fault : faults) known = known || (first.faulted() && first.faultNumber == fault);
    Require(known);
    Require(written == bytes);
    return 0;
  }
  Require(ReadAndRewrite(path).returned());
  Require(Contents(path) == written);
  return 0;
}

}  // namespace tarvo::testing
