// GTUSER.BBS from arbitrary bytes, read through GetSys and written back at once.
#include <cstddef>
#include <cstdint>

#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tarvo::testing::FuzzLineDropFile("GTUSER.BBS", data, size, {5, 62});
}
