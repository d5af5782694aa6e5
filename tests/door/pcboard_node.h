// A PCBoard node folder on disk for the tests of the PCBoard kinds at run
// time: the sample PCBOARD.SYS, the user file and the PCBOARD.DAT that names
// it.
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

}  // namespace tarvo::testing
