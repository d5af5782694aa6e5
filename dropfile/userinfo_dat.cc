// USERINFO.DAT (kind 8): an 18-line text file whose values override those of
// the DOOR.SYS beside it, which GetSys has read first. It is never written;
// PutSys writes that DOOR.SYS back instead.
#include "dropfile/userinfo_dat.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLines = 18;

}  // namespace

DropFileReading ReadUserinfoDat(CallerRecord c, std::string_view bytes) {
  c.DropFileKind = kUserinfoDat;
  // Fewer than 18 lines is no error: the missing ones are empty.
  const std::vector<std::string> line = DropFileLines(bytes, kLines);
  c.UserName = line[0];
  c.ConnectSpeed = line[1];
  c.AnsiNgText = line[3];
  c.ErrorCorrected = line[4] == "Y";
  c.LogonTime = Trim(line[5].substr(0, 5));
  c.LogonMinute = MinuteOfHhMm(c.LogonTime);
  c.MinutesRemaining = NumberInt16(line[7]);
  c.AliasName = line[14];
  return c;
}

}  // namespace tarvo
