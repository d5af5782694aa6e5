// Placeholder until this module is written.
#include "door/exit_door.h"
#include "dropfile/fault.h"

namespace tarvo {

void ExitDoor(Session&, const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
