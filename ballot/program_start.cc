// Placeholder until this module is written.
#include "ballot/menu.h"
#include "dropfile/fault.h"

namespace tarvo {

void RunTarvo(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
