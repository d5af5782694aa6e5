// DOOR.SYS from arbitrary bytes: read, refused as too short, or Fault 62; a
// file read is written back to bytes that read and write back the same. The
// writer's lines of a record read back to the same lines too (line 17
// aside: the date rule rebuilds a malformed date every time it is applied).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/door_sys.h"
#include "dropfile/line_drop_file.h"
#include "line_drop_file_fuzz.h"

namespace {

using tarvo::testing::Require;

// The record as read, then written back whole at once (no time has passed).
std::vector<std::string> ReadThenWrite(const std::string& bytes) {
  tarvo::CallerRecord c;
  tarvo::TakeDoorSysBytes(c, bytes);
  c.MinutesLeft = c.MinutesRemaining;
  return tarvo::DoorSysLinesOf(c);
}

void LinesReadBack(const std::string& bytes) {
  std::vector<std::string> first;
  try {
    first = ReadThenWrite(bytes);
  } catch (const tarvo::Fault& fault) {
    Require(fault.number() == tarvo::kInputPastEnd);
    return;
  }
  Require(first.size() == tarvo::kDoorSysLines);
  std::vector<std::string> second = ReadThenWrite(tarvo::CrLfJoined(first));
  second[16] = first[16];
  Require(second == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LinesReadBack(std::string(reinterpret_cast<const char*>(data), size));
  return tarvo::testing::FuzzDropFile("DOOR.SYS", data, size, tarvo::ReadDoorSys,
                                      tarvo::DoorSysBytes, {tarvo::kInputPastEnd});
}
