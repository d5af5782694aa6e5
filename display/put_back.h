// Putting the caller's screen back as it stood before the operator's chat or
// shell drew over it, from the session's model of what the caller sees.
#pragma once

#include <cstdint>

#include "session/caller_screen.h"
#include "session/session.h"

namespace tarvo {

// The caller's screen as it stands, with the door's cursor on it; no rows
// when the session keeps no model.
CallerPicture TakePicture(Session& s);

enum class PutBackOn : int8_t {
  kBothScreens,     // both screens were drawn over
  kOperatorScreen,  // the local display was off: the caller's screen is intact
};

// Draws the picture again (the caller's screen cleared first) and leaves the
// door's cursor where it was.
void PutBack(Session& s, const CallerPicture& picture, PutBackOn where);

}  // namespace tarvo
