// USERINFO.DAT and the DOOR.SYS beside it from arbitrary bytes, fed to their
// readers: read, refused for a short DOOR.SYS, or Fault 62 for a DOOR.SYS of
// fewer than 52 lines; the DOOR.SYS written back reads back and writes back
// the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "dropfile/door_sys.h"
#include "dropfile/door_sys_beside.h"
#include "dropfile/userinfo_dat.h"
#include "line_drop_file_fuzz.h"

namespace {

using tarvo::testing::Require;

tarvo::DropFileReading ReadBoth(const tarvo::CallerRecord& started, std::string_view doorSys,
                                std::string_view userinfo) {
  tarvo::DropFileReading beside = tarvo::ReadDoorSysBeside(started, doorSys);
  const tarvo::CallerRecord* c = std::get_if<tarvo::CallerRecord>(&beside);
  if (c == nullptr) return beside;
  return tarvo::ReadUserinfoDat(*c, userinfo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes split the rest into the DOOR.SYS and USERINFO.DAT.
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = std::min<size_t>(rest.size(), data[0] | (data[1] & 7) << 8);
  const std::string doorSys = rest.substr(0, split);
  const std::string userinfo = rest.substr(split);
  const tarvo::CallerRecord started = tarvo::testing::StartedFor("USERINFO.DAT");

  const auto read = [&](const tarvo::CallerRecord& c, std::string_view bytes) {
    return ReadBoth(c, bytes, userinfo);
  };
  const auto first =
      tarvo::testing::ReadBytesOrRefused(read, started, doorSys, {tarvo::kInputPastEnd});
  if (!first) return 0;
  Require(first->DropFileKind == tarvo::kUserinfoDat);
  Require(first->DropFilePath == started.DropFilePath);
  return tarvo::testing::FuzzDropFile("USERINFO.DAT",
                                      reinterpret_cast<const uint8_t*>(doorSys.data()),
                                      doorSys.size(), read, tarvo::DoorSysBytes, {});
}
