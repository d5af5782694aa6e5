// The operator's shell, started by the operator's key: the host's command
// interpreter on the local console while the caller waits.
#pragma once

#include "session/session.h"

namespace tarvo {

// Returns once the interpreter has ended; the door's screens are drawn again.
void OperatorShell(Session& s);

}  // namespace tarvo
