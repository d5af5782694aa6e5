// Placeholder until this module is written.
#include "ballot/menu.h"
#include "dropfile/fault.h"

namespace tarvo {

void DrawMenu(Session&, const Ballot&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void RunMenu(Session&, Ballot&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void ViewScreen(Session&, Ballot&, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void QuitBallot(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
