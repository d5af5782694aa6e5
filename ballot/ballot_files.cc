// Placeholder until this module is written.
#include "ballot/ballot.h"
#include "dropfile/fault.h"

namespace tarvo {

void LoadBallot(Session&, Ballot&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void LoadTallies(Ballot&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void SaveTallies(const std::array<double, 10>&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
bool HasVoted(const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void AddVoter(const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void LogEntry(Session&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }
void LogVote(Session&, const std::string&) { throw Fault(kIllegalFunctionCall, 0, FaultModule::kKernel, "not built yet"); }

}  // namespace tarvo
