// Placeholder until this module is written.
#include "door/operator_commands.h"
#include "dropfile/fault.h"

namespace tarvo {

bool RunOperatorKey(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void OperatorChat(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void OperatorShell(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void ToggleDisplay(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
