// The last step of every reading: the first name from the whole name when
// the file gave none, and a local run told by the connection speed.
#include "dropfile/drop_file_reading.h"

namespace tarvo {

void FinishReading(CallerRecord& c) {
  const size_t blank = c.UserName.find(' ');
  if (c.FirstName.empty() && blank != std::string::npos) c.FirstName = c.UserName.substr(0, blank);
  c.LocalMode = c.ConnectSpeed == "LOCAL";
}

}  // namespace tarvo
