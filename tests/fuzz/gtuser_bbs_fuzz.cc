// GTUSER.BBS from arbitrary bytes fed to its reader, the configuration's
// port and node lines and the time of day taken from the input too: read,
// or Fault 5 for a line of too few fields, or Fault 62 for an empty file (it
// is never written back).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/gtuser_bbs.h"
#include "line_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte: the minute of the day, by fives; the second: which of
  // the configuration's lines there are, each a byte of the input.
  tarvo::LocalTime now = tarvo::testing::kFuzzNow;
  now.hour = data[0] / 12 % 24;
  now.minute = data[0] % 12 * 5;
  tarvo::GtuserPortAndNode configured;
  size_t used = 2;
  if ((data[1] & 1) != 0 && size > used) configured.portLine = std::string(1, char(data[used++]));
  if ((data[1] & 2) != 0 && size > used) configured.nodeLine = std::string(1, char(data[used++]));
  const auto read = [&](const tarvo::CallerRecord& c, std::string_view bytes) {
    return tarvo::ReadGtuserBbs(c, bytes, now, configured);
  };
  return tarvo::testing::FuzzDropFile("GTUSER.BBS", data + used, size - used, read, nullptr,
                                      {tarvo::kIllegalFunctionCall, tarvo::kInputPastEnd});
}
