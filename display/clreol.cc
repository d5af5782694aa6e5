// Placeholder until this module is written.
#include "display/clreol.h"
#include "dropfile/fault.h"

namespace tarvo {

void ClrEol(Session&, int, int, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
