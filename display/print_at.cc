// Placeholder until this module is written.
#include "display/display.h"
#include "dropfile/fault.h"

namespace tarvo {

void PrintAt(Session&, std::string&, int, int, int, int, int, int, int, int, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void PrintAt(Session&, std::string_view, int, int, int, int, int, int, int, int, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }
void NewLines(Session&, int) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDisplay, "not built yet"); }

}  // namespace tarvo
