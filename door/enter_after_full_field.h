// A caller who types "10" and Enter at a two-key field gives one answer: the
// field ends at its second key, and the Enter sent after it belongs to that
// answer rather than to the next prompt (where it would, say, pass screen 10
// before the caller has seen it). It belongs there when it comes within a
// second of the field filling, or before the screen the answer opened has
// been sent whole, whichever is later: a caller who waits for the screen
// and then presses Enter means it for the screen.
#pragma once

#include <string_view>

#include "session/session.h"

namespace tarvo {

// A key has filled the field, from the operator's keyboard (local) or the
// caller's line. Nothing is waited for here: the Enter is looked for by the
// inputs that follow.
void NoteFullField(Session& s, bool local);

// An input begins, so whatever the answer opened has been sent: an Enter from
// that side already waiting is the answer's and is dropped; any other key
// waiting ends the look-out and is kept for this input.
void TakeWaitingEnter(Session& s);

// A key taken from one side during an input: true when it is the answer's
// Enter, which the input then drops. Any key from that side ends the look-out.
bool IsEnterOfFullField(Session& s, std::string_view key, bool local);

}  // namespace tarvo
