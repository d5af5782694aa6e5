// PCBOARD.SYS and the user file from arbitrary bytes: every input is read,
// refused with the door's message, or ends in the error report with a record
// fault; a record read is written back keeping the file's length and every
// byte after the record, and a second read and write changes nothing more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pcboard_fuzz_support.h"

using tarvo::testing::Contents;
using tarvo::testing::NodeDir;
using tarvo::testing::ReadAndRewrite;
using tarvo::testing::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes split the rest into PCBOARD.SYS and the user file.
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = std::min<size_t>(rest.size(), data[0] | (data[1] & 1) << 8);
  const std::string pcboardSys = rest.substr(0, split);
  const std::string path = tarvo::testing::WriteFile(NodeDir(), "PCBOARD.SYS", pcboardSys);
  tarvo::testing::WriteFile(NodeDir(), "USERS", rest.substr(split));

  const tarvo::testing::Outcome first = ReadAndRewrite(path);
  const std::string written = Contents(path);
  if (!first.returned()) {
    Require(first.programEnded() ||
            (first.faulted() && (first.faultNumber == 62 || first.faultNumber == 63)));
    Require(written == pcboardSys);
    return 0;
  }
  Require(written.size() == pcboardSys.size());
  Require(written.compare(128, std::string::npos, pcboardSys, 128) == 0);
  Require(ReadAndRewrite(path).returned());
  Require(Contents(path) == written);
  return 0;
}
