// The door's time bookkeeping in whole clock minutes, from one reading of the
// clock (so that the status bar's clock and its minutes agree).
#pragma once

#include "base/caller_record.h"
#include "seams/clock.h"

namespace tarvo {

void UpdateTimeLeftAt(CallerRecord& caller, const LocalTime& now);

}  // namespace tarvo
