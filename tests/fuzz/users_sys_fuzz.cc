// USERS.SYS from arbitrary bytes beside a valid PCBOARD.SYS: every input is
// read or ends in the error report as Input Past End; a record read is
// written back changing only the writer's fields, keeping the file's length,
// and a second read and write changes nothing more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "pcboard_fuzz_support.h"

using tarvo::testing::Contents;
using tarvo::testing::NodeDir;
using tarvo::testing::ReadAndRewrite;
using tarvo::testing::Require;

namespace {

constexpr size_t kRecordSize = 258;

// A remote caller at 2400 whose user record is record 1. The writer's changes
// to PCBOARD.SYS leave it valid, so it is written once.
void WriteCompanions() {
  std::string pcboardSys(128, ' ');
  pcboardSys.replace(18, 4, "2400");
  pcboardSys[23] = 1;
  pcboardSys[24] = 0;
  tarvo::testing::WriteFile(NodeDir(), "PCBOARD.SYS", pcboardSys);
  tarvo::testing::WriteFile(NodeDir(), "USERS", std::string(400, ' '));
}

// The byte ranges the writer sets: [first, last).
constexpr std::pair<size_t, size_t> kWritten[] = {
    {39, 40}, {134, 140}, {141, 142}, {145, 147}, {149, 158}, {220, 222}, {226, 237}, {250, 258},
};

bool SetByTheWriter(size_t offset) {
  for (auto [first, last] : kWritten) {
    if (offset >= first && offset < last) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // With the first byte odd the rest is padded with NULs to a whole record,
  // so that the fields are reached without waiting for long inputs.
  std::string usersSys(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) != 0 && usersSys.size() < kRecordSize) usersSys.resize(kRecordSize, '\0');
  static const bool companions = (WriteCompanions(), true);
  (void)companions;
  const std::string path = tarvo::testing::WriteFile(NodeDir(), "USERS.SYS", usersSys);

  const tarvo::testing::Outcome first = ReadAndRewrite(path);
  const std::string written = Contents(path);
  if (!first.returned()) {
    Require(first.faulted() && first.faultNumber == 62 && usersSys.size() < kRecordSize);
    Require(written == usersSys);
    return 0;
  }
  Require(written.size() == usersSys.size());
  for (size_t i = 0; i < usersSys.size(); ++i) {
    Require(SetByTheWriter(i) || written[i] == usersSys[i]);
  }
  Require(ReadAndRewrite(path).returned());
  Require(Contents(path) == written);
  return 0;
}
