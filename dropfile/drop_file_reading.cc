#include "dropfile/drop_file_reading.h"

namespace tarvo {

void FinishReading(CallerRecord& c) {
  const size_t blank = c.UserName.find(' ');
  if (c.FirstName.empty() && blank != std::string::npos) c.FirstName = c.UserName.substr(0, blank);
  c.LocalMode = c.ConnectSpeed == "LOCAL";
}

}  // namespace tarvo
