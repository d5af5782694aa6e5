// The node folder is written from the shared samples, so the PCBoard tests
// at run time and the pure tests read the same bytes.
#include "door/pcboard_node.h"

#include "base/files.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo::testing {

PcboardNode::PcboardNode(const std::string& pcboardSys) : dir(MakeTempDir()) {
  Write("PCBOARD.SYS", pcboardSys);
  Write("PCBOARD.DAT", PcboardDat(Path("USERS")));
  Write("USERS", PatternBytes(800, 4) + SampleUserRecord() + PatternBytes(400, 5));
}

std::string PcboardNode::Read(const std::string& name) const {
  return ReadWholeFile(Path(name), 0, FaultModule::kDropFile);
}

void PcboardNode::Write(const std::string& name, std::string_view bytes) const {
  WriteFile(dir, name, bytes);
}

}  // namespace tarvo::testing
