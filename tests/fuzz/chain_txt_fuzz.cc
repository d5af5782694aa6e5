// CHAIN.TXT from arbitrary bytes fed to its reader (it is never written back).
#include <cstddef>
#include <cstdint>

#include "dropfile/chain_txt.h"
#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tarvo::testing::FuzzDropFile("CHAIN.TXT", data, size, tarvo::ReadChainTxt, nullptr, {});
}
