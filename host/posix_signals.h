// The door's signals, installed once at start. The console's break keys
// (SIGINT, SIGQUIT) and the suspend key (SIGTSTP) are ignored for the whole
// run, so the operator cannot abort or stop the door that way; SIGPIPE is
// ignored, so a caller who has gone never ends the door in the middle of a
// write. SIGHUP and SIGTERM mean the caller is gone: the handler only sets a
// flag (and wakes the input wait); the line reports it as loss of carrier and
// the door ends through its carrier-lost path at its next step.
#pragma once

namespace tarvo {

void InstallSignals();

// SIGHUP or SIGTERM has arrived.
bool HangupSignalled();

// Becomes readable when SIGHUP or SIGTERM arrives, so that a wait wakes at
// once; -1 before InstallSignals.
int SignalWakeFd();
// Empties the wake descriptor after a wait has seen it.
void DrainSignalWake();

// In a child about to run another program: the signals ignored above back to
// their defaults (an ignored signal would stay ignored across exec).
void ResetSignalsInChild();

}  // namespace tarvo
