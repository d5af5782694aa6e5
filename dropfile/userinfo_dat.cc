// USERINFO.DAT (kind 8): an 18-line text file whose values override those of
// the DOOR.SYS beside it, which GetSys has read first. It is never written;
// PutSys writes that DOOR.SYS back instead.
#include "base/text.h"
#include "dropfile/formats.h"
#include "dropfile/line_drop_file.h"

namespace tarvo {
namespace {

constexpr size_t kLines = 18;
constexpr int16_t kReadStep = 802;  // fault location: kind 8, reading the file

}  // namespace

void ReadUserinfoDat(Session& s) {
  CallerRecord& c = s.caller;
  c.DropFileKind = kUserinfoDat;
  // Fewer than 18 lines is no error: the missing ones are empty.
  const std::vector<std::string> line = DropFileLines(ReadDropFileBytes(s, kReadStep), kLines);
  c.UserName = line[0];
  c.ConnectSpeed = line[1];
  c.AnsiNgText = line[3];
  c.ErrorCorrected = line[4] == "Y";
  c.LogonTime = Trim(line[5].substr(0, 5));
  c.LogonMinute = MinuteOfHhMm(c.LogonTime);
  c.MinutesRemaining = NumberInt16(line[7]);
  c.AliasName = line[14];
}

}  // namespace tarvo
