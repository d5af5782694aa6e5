// The run cannot go on without the ballot list: the caller gets a short
// apology and the normal way back to the BBS; the operator's screen and the
// error log name the file.
#pragma once

#include "door/session.h"
#include "dropfile/fault.h"

namespace tarvo {

[[noreturn]] void RefuseMissingBallot(Session& s, const Fault& fault);

}  // namespace tarvo
