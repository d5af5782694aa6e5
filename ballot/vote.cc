// Placeholder until this module is written.
#include "ballot/menu.h"
#include "dropfile/fault.h"

namespace tarvo {

void CastVote(Session&, Ballot&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
