// The DOOR.SYS reader on arbitrary bytes: it reads them or ends with Fault 62,
// and what the writer makes of a read file reads back to the same lines (line
// 17 aside: the date rule rebuilds a malformed date every time it is applied).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fault.h"
#include "dropfile/door_sys.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

std::string CrLfBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The record as read, then written back at once (no time has passed).
std::vector<std::string> ReadThenWrite(const std::string& bytes) {
  tarvo::CallerRecord c;
  tarvo::TakeDoorSysBytes(c, bytes);
  c.MinutesLeft = c.MinutesRemaining;
  return tarvo::DoorSysLinesOf(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> first;
  try {
    first = ReadThenWrite(bytes);
  } catch (const tarvo::Fault& fault) {
    Require(fault.number() == tarvo::kInputPastEnd);
    return 0;
  }
  Require(first.size() == tarvo::kDoorSysLines);
  std::vector<std::string> second = ReadThenWrite(CrLfBytes(first));
  second[16] = first[16];
  Require(second == first);
  return 0;
}
