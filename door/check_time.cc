// Placeholder until this module is written.
#include "door/check_time.h"
#include "dropfile/fault.h"

namespace tarvo {

void CheckTime(Session&, int32_t&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void CarrierLost(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void HandleCarrierEvent(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
