// Placeholder until this module is written.
#include "dropfile/putsys.h"
#include "dropfile/fault.h"

namespace tarvo {

void PutSys(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
