// Placeholder until this module is written.
#include "dropfile/formats.h"
#include "dropfile/fault.h"

namespace tarvo {

void ReadDoorSys(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
void WriteDoorSys(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
