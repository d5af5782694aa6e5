// Placeholder until this module is written.
#include "dropfile/files.h"
#include "dropfile/fault.h"

namespace tarvo {

// Every function here throws a Fault of kIllegalFunctionCall at once, before looking at its path,
// so no call returns a value or touches the disk.
std::string ResolveReadPath(const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
bool FileExists(const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
// The caller's location and module don't reach the Fault, which carries location 0 and kDropFile
// whoever calls.
std::string ReadWholeFile(const std::string&, int16_t, FaultModule) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
void ReplaceFile(const std::string&, std::string_view, int16_t, FaultModule) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
void AppendToFile(const std::string&, std::string_view, int16_t, FaultModule) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
