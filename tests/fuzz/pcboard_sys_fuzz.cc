// PCBOARD.SYS and the user file from arbitrary bytes: every input is read,
// refused, or a record fault; a record read is written back keeping the
// file's length and every byte after the record, and what is written reads
// back and writes back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfile/pcboard_sys.h"
#include "pcboard_fuzz_support.h"

using tarvo::CallerRecord;
using tarvo::Fault;
using tarvo::testing::FilesIn;
using tarvo::testing::MemoryFiles;
using tarvo::testing::Require;

namespace {

std::optional<CallerRecord> Read(const MemoryFiles& files) {
  CallerRecord started;
  started.DropFilePath = "/NODE/PCBOARD.SYS";
  started.DropFileOpenPath = "/node/PCBOARD.SYS";
  return tarvo::testing::ReadOrRefused(
      [&] { return tarvo::ReadPcboardSys(started, FilesIn(files)); },
      [](const Fault& fault) { return fault.number() == 62 || fault.number() == 63; });
}

// Read, then written straight back; the file written.
std::string Rewritten(const CallerRecord& read) {
  CallerRecord c = read;
  c.MinutesLeft = c.MinutesRemaining;
  const std::vector<tarvo::PcboardFileOut> written = tarvo::PcboardSysWritten(c);
  Require(written.size() == 1 && written[0].path == "/node/PCBOARD.SYS");
  return written[0].bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes split the rest into PCBOARD.SYS and the user file.
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = std::min<size_t>(rest.size(), data[0] | (data[1] & 1) << 8);
  const std::string pcboardSys = rest.substr(0, split);
  MemoryFiles files = tarvo::testing::FuzzNode(pcboardSys, rest.substr(split));

  const std::optional<CallerRecord> first = Read(files);
  if (!first) return 0;
  const std::string written = Rewritten(*first);
  Require(written.size() == pcboardSys.size());
  Require(written.compare(128, std::string::npos, pcboardSys, 128) == 0);
  files["/node/PCBOARD.SYS"] = written;
  const std::optional<CallerRecord> second = Read(files);
  Require(second.has_value());
  Require(Rewritten(*second) == written);
  return 0;
}
