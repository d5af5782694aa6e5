// A PCBoard node folder on disk for the tests of the PCBoard kinds at run
// time: the sample PCBOARD.SYS, the user file and the PCBOARD.DAT that names
// it; and an environment variable set for a scope.
#pragma once

#include <string>
#include <string_view>

#include "support/pcboard_samples.h"

namespace tarvo::testing {

// A node folder: PCBOARD.SYS, PCBOARD.DAT, and the user file USERS with the
// sample record as record 3 of 4.
struct PcboardNode {
  explicit PcboardNode(const std::string& pcboardSys = SamplePcboardSys());
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, std::string_view bytes) const;

  std::string dir;
};

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

}  // namespace tarvo::testing
