// The time limit, the keyboard-inactivity timeout, the idle re-initialisation
// of the line, and loss of carrier.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace tarvo {

// Returns, or ends the program. lastKey is the caller's copy of lastKeyTime.
void CheckTime(Session& s, int32_t& lastKey);

// Ends the call without a farewell: the operator sees "Carrier lost ...".
[[noreturn]] void CarrierLost(Session& s);

// A step boundary: runs CarrierLost when the line has raised the carrier-lost
// event while it is armed (signals of hang-up are raised the same way), or
// when the console of a local run, which is the caller's, has hung up.
void HandleCarrierEvent(Session& s);

// A local run whose console has hung up (end of file, EIO): its caller has
// gone as a remote caller whose carrier drops.
bool LocalConsoleLost(const Session& s);

// About n seconds, the console tended meanwhile so that the sysop's list and
// an attach are answered; a hang-up (as WaitSeconds sees it, or a local run's
// console gone) ends it early. True when the whole time passed.
bool PauseSeconds(Session& s, int n);

// A fixed wait during a call: n seconds, unless the caller hangs up (a hang-up
// signal or the carrier gone) meanwhile, which ends the call at once as
// CarrierLost does.
void WaitSecondsInCall(Session& s, int n);

}  // namespace tarvo
