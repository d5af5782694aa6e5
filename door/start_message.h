// What the door shows on the local screen before the drop file is read is
// told on standard error as well when no screen shows it (no console, one
// refused, a socket console that opens only once the drop file names the
// node): a sysop who starts the door from a shell or a host's script learns
// why it ended. Never when standard error is the caller's line.
#pragma once

#include <string_view>

#include "session/session.h"

namespace tarvo {

// The message's lines (split at LF), the first after "tarvo: ", each spelt
// out as printable text; nothing once the drop file has been read.
void AlsoTellStandardError(Session& s, std::string_view message);

}  // namespace tarvo
