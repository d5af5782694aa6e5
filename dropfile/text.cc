// Placeholder until this module is written.
#include "dropfile/text.h"
#include "dropfile/fault.h"

namespace tarvo {

// Each function down to SignedDecimal leaves by a Fault whatever its argument, empty text and zero
// included, so no caller gets a value back. The parameters have no names because nothing reads
// them.
double NumericValue(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
int16_t ToInt16(double) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
int32_t ToInt32(double) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
int16_t NumberInt16(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
int32_t NumberInt32(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
std::string Trim(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
std::string UpperCase(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
std::string LowerCase(std::string_view) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
// The throw is the whole body, so no return statement is needed. Location 0 and the detail text
// travel in the Fault, and Inspect prints both when it catches one.
std::string Decimal(int64_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }
std::string SignedDecimal(int64_t) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kDropFile, "not built yet"); }

}  // namespace tarvo
