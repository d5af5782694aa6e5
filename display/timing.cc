// Placeholder until this module is written.
#include "display/timing.h"
#include "dropfile/fault.h"

namespace tarvo {

int32_t SecondsOfDay(Clock&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
int16_t ClockMinute(Clock&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
int32_t SecondsSince(int32_t, int32_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void WaitSeconds(Clock&, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void LocalBackspace(Console&, int16_t&, int16_t&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void DosVersion(int16_t&, int16_t&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
