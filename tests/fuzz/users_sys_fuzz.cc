// USERS.SYS from arbitrary bytes beside a valid PCBOARD.SYS: every input is
// read or, shorter than its record, Input Past End; a record read is written
// back changing only the writer's fields, keeping the file's length, and what
// is written reads back and writes back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "dropfile/users_sys.h"
#include "pcboard_fuzz_support.h"

using tarvo::CallerRecord;
using tarvo::Fault;
using tarvo::testing::FilesIn;
using tarvo::testing::MemoryFiles;
using tarvo::testing::Require;

namespace {

constexpr size_t kRecordSize = 258;

// A remote caller at 2400 whose user record is record 1. The writer's changes
// to PCBOARD.SYS leave it valid.
MemoryFiles Companions() {
  std::string pcboardSys(128, ' ');
  pcboardSys.replace(18, 4, "2400");
  pcboardSys[23] = 1;
  pcboardSys[24] = 0;
  return tarvo::testing::FuzzNode(pcboardSys, std::string(400, ' '));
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

std::optional<CallerRecord> Read(const MemoryFiles& files, size_t usersSysSize) {
  CallerRecord started;
  started.DropFilePath = "/NODE/USERS.SYS";
  started.DropFileOpenPath = "/node/USERS.SYS";
  return tarvo::testing::ReadOrRefused(
      [&] { return tarvo::ReadUsersSys(started, FilesIn(files)); },
      [&](const Fault& fault) { return fault.number() == 62 && usersSysSize < kRecordSize; });
}

// Read, then written straight back.
void Rewrite(const CallerRecord& read, MemoryFiles& files) {
  CallerRecord c = read;
  c.MinutesLeft = c.MinutesRemaining;
  tarvo::testing::Store(files, tarvo::UsersSysWritten(c, {.hour = 14, .minute = 7}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // With the first byte odd the rest is padded with NULs to a whole record,
  // so that the fields are reached without waiting for long inputs.
  std::string usersSys(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) != 0 && usersSys.size() < kRecordSize) usersSys.resize(kRecordSize, '\0');
  MemoryFiles files = Companions();
  files["/node/USERS.SYS"] = usersSys;

  const std::optional<CallerRecord> first = Read(files, usersSys.size());
  Require(first.has_value() || usersSys.size() < kRecordSize);
  if (!first) return 0;
  Rewrite(*first, files);
  const std::string written = files.at("/node/USERS.SYS");
  Require(written.size() == usersSys.size());
  for (size_t i = 0; i < usersSys.size(); ++i) {
    Require(SetByTheWriter(i) || written[i] == usersSys[i]);
  }
  const MemoryFiles once = files;
  const std::optional<CallerRecord> second = Read(files, written.size());
  Require(second.has_value());
  Rewrite(*second, files);
  Require(files == once);
  return 0;
}
