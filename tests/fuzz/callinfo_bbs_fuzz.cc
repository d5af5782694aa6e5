// CALLINFO.BBS from arbitrary bytes fed to its reader, and what it reads written
// back at once.
#include <cstddef>
#include <cstdint>

#include "dropfile/callinfo_bbs.h"
#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tarvo::testing::FuzzDropFile("CALLINFO.BBS", data, size, tarvo::ReadCallinfoBbs,
                                      tarvo::CallinfoBbsBytes, {});
}
