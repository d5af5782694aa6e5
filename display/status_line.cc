// Placeholder until this module is written.
#include "display/display.h"
#include "dropfile/fault.h"

namespace tarvo {

void UpdateTimeLeft(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void StatusLine(Session&, int16_t&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void StatusLine(Session&, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void HelpLine(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
