// The run cannot go on with the ballot's files as they are: the caller gets
// a short apology and the normal way back to the BBS; the operator's screen
// and the error log (or, when that cannot be written, standard error) name
// the file.
#pragma once

#include "base/fault.h"
#include "session/session.h"

namespace tarvo {

[[noreturn]] void RefuseMissingBallot(Session& s, const Fault& fault);

// A vote whose files could not be written (nothing of it was counted): the
// operator is told what failed, the caller is told and goes back to the BBS
// the normal way.
[[noreturn]] void RefuseUncountedVote(Session& s, const Fault& fault);

}  // namespace tarvo
