// Feeds arbitrary terminal bytes to the key decoder in arbitrary pieces and
// at arbitrary times: every key it gives is one byte or NUL plus a known
// scan code, and nothing is held once the wait is over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/key_decoder.h"

namespace {

bool KnownScanCode(unsigned char c) {
  return c == 45 || c == 49 || (c >= 59 && c <= 68) || c == 71 || c == 72 || c == 75 || c == 77 ||
         c == 80;
}

void Check(const std::string& key) {
  if (key.size() == 1 && key[0] != '\0') return;
  if (key.size() == 2 && key[0] == '\0' && KnownScanCode(static_cast<unsigned char>(key[1])))
    return;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tarvo::KeyDecoder decoder((data[0] & 1) != 0);
  int64_t now = 0;
  size_t i = 1;
  while (i < size) {
    // Each piece: a length byte (low nibble), a time step (high nibble), the bytes.
    const size_t length = std::min<size_t>(data[i] & 15, size - i - 1);
    now += (data[i] >> 4) * 10;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i + 1), length), now);
    i += 1 + length;
    for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) Check(key);
  }
  now += tarvo::KeyDecoder::kSequenceWaitMs;
  for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) Check(key);
  if (!decoder.Next(now).empty()) std::abort();
  return 0;
}
