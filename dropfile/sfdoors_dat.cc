// Placeholder until this module is written.
#include "dropfile/formats.h"
#include "dropfile/fault.h"

namespace tarvo {

void ReadSfdoorsDat(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
void WriteSfdoorsDat(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
