// A caller who types "10" and Enter at a two-key field gives one answer: the
// field ends at its second key, and the Enter sent right after it belongs to
// that answer rather than to the next prompt (where it would, say, pass
// screen 10 before the caller has seen it).
#pragma once

#include "session/session.h"

namespace tarvo {

// Called when a key has filled the field, from the operator's keyboard
// (local) or the caller's line: takes a CR from the same side (and an LF
// after it) that is waiting or arrives within a typist's pause; any other key
// is kept for the next input, as typed ahead.
void TakeEnterAfterFullField(Session& s, bool local);

}  // namespace tarvo
