// The time of day and the date as the door writes them in its texts, logs and
// drop files.
#pragma once

#include <string>

#include "seams/clock.h"

namespace tarvo {

std::string HhMm(const LocalTime& t);      // "14:05"
std::string HhMmSs(const LocalTime& t);    // "14:05:09"
std::string MmDdYyyy(const LocalTime& t);  // "07-03-1995"
std::string MmDdYy(const LocalTime& t);    // "07-03-95"

}  // namespace tarvo
