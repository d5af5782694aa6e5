// Placeholder until this module is written.
#include "door/door_input.h"
#include "dropfile/fault.h"

namespace tarvo {

void DoorInput(Session&, int16_t, int32_t, int16_t, int16_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void SetKeyCode(CallerRecord&, std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
