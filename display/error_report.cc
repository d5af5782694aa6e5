// Placeholder until this module is written.
#include "display/display.h"
#include "dropfile/fault.h"

namespace tarvo {

void ErrorReport(Console&, Clock&, int16_t, int16_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
std::string_view ErrorText(int16_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
