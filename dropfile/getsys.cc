// Placeholder until this module is written.
#include "dropfile/getsys.h"
#include "dropfile/fault.h"

namespace tarvo {

void GetSys(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
