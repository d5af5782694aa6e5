// Placeholder until this module is written.
#include "door/prompts.h"
#include "dropfile/fault.h"

namespace tarvo {

void PressEnter(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void PressEnterOrExit(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void ShowFile(Session&, std::string&, int16_t, int16_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
