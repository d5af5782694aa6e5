// The caller's keys as today's terminals send them: a CSI or SS3 sequence is
// taken whole by the key decoder, even when it comes split across reads; the
// four cursor keys become the bytes H, P, K and M by which the door knows the
// caller's cursor keys, and every other sequence is dropped, so nothing of it
// is typed or echoed. A lone ESC is told from the start of a sequence by the
// decoder's short wait. Nothing from the caller is ever an operator's key:
// those come from the console alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/session.h"

namespace tarvo {

// The caller's next key: one byte, or empty when no key is whole yet. Reads
// from the line while budget lasts, one byte from it each.
std::string NextCallerKey(Session& s, int& budget);

// Milliseconds until bytes held as the start of a sequence count as keys of
// their own (a lone ESC), while some are held: a wait for keys must come back
// by then.
std::optional<int64_t> MsUntilCallerKey(Session& s);

}  // namespace tarvo
