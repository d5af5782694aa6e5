// DOOR32.SYS from arbitrary bytes fed to its reader: read, or Fault 62 for a
// file of fewer than 10 lines (it is never written back).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/door32_sys.h"
#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto read = [](const tarvo::CallerRecord& c, std::string_view bytes) {
    return tarvo::ReadDoor32Sys(c, bytes, tarvo::testing::kFuzzNow);
  };
  return tarvo::testing::FuzzDropFile("DOOR32.SYS", data, size, read, nullptr,
                                      {tarvo::kInputPastEnd});
}
