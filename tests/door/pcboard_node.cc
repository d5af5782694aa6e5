// The node folder is written from the shared samples, so the PCBoard tests
// at run time and the pure tests read the same bytes.
#include "door/pcboard_node.h"

#include <cstdlib>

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

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value == nullptr) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value, 1);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace tarvo::testing
