// DORINFO1.DEF from arbitrary bytes fed to its reader, and what it reads
// written back at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/dorinfo_def.h"
#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto read = [](const tarvo::CallerRecord& c, std::string_view bytes) {
    return tarvo::ReadDorinfoDef(c, bytes, tarvo::testing::kFuzzNow);
  };
  return tarvo::testing::FuzzDropFile("DORINFO1.DEF", data, size, read, tarvo::DorinfoDefBytes, {});
}
