// Placeholder until this module is written.
#include "dropfile/text_reader.h"
#include "dropfile/fault.h"

namespace tarvo {

TextReader::TextReader(std::string bytes, LineEnds ends) : bytes_(std::move(bytes)), ends_(ends) {}
std::optional<std::string> TextReader::ReadLine() { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
bool TextReader::AtEnd() const { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
std::vector<std::string> SplitTextLines(std::string_view, LineEnds) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
