// What the PCBoard fuzzers share: a node folder held in memory, whose
// PCBOARD.DAT names the user file USERS beside it, and the reading of it that
// every input must survive.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "drop_file_fuzz.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {

inline MemoryFiles FuzzNode(const std::string& pcboardSys, const std::string& userFile) {
  return {
      {"/node/PCBOARD.SYS", pcboardSys},
      {"/node/PCBOARD.DAT", PcboardDat("/node/USERS")},
      {"/node/USERS", userFile},
  };
}

}  // namespace tarvo::testing
