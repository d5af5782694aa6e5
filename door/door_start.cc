// Placeholder until this module is written.
#include "door/door_start.h"
#include "dropfile/fault.h"

namespace tarvo {

void DoorStart(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void DetectAnsi(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
