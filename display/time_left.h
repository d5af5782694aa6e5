// The door's time bookkeeping in whole clock minutes, from one reading of the
// clock (so that the status bar's clock and its minutes agree).
#pragma once

#include "dropfile/caller_record.h"
#include "seams/clock.h"
#include "session/session.h"

namespace tarvo {

void UpdateTimeLeftAt(CallerRecord& caller, const LocalTime& now);

// Recomputes NowMinute, MinutesInDoor, MinutesUsed and MinutesLeft.
void UpdateTimeLeft(Session& s);

}  // namespace tarvo
