// Placeholder until this module is written.
#include "display/display.h"
#include "dropfile/fault.h"

namespace tarvo {

void AnsiColor(const CallerRecord&, int, int, std::string&, std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void ClearScreen(Session&, int16_t&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void ClearScreen(Session&, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
