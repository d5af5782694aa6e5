// A caller who types "10" and Enter at a two-key field gives one answer: the
// field ends at its second key, and the Enter typed right after it belongs to
// that answer rather than to the next prompt (where it would, say, pass a
// screen before the caller has seen it).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/session.h"

namespace tarvo {

// An input ended because a key from this side (local: the operator's
// keyboard) filled the field.
void NoteFullField(Session& s, int32_t now, bool local);

// Looks at this pass's key from one side (empty when none came): true when it
// is the Enter that goes with the last full field, to be dropped. An Enter
// still counts as the field's when it was waiting before the door looked for
// keys again, or came within a second or two; any other key ends the watch.
bool EnterOfFullField(Session& s, int32_t now, std::string_view key, bool local);

}  // namespace tarvo
