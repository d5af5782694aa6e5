// What the PCBoard fuzzers share: a node folder held in memory, whose
// PCBOARD.DAT names the user file USERS beside it, and the reading of it that
// every input must survive.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "base/fault.h"
#include "dropfile/drop_file_reading.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

inline MemoryFiles FuzzNode(const std::string& pcboardSys, const std::string& userFile) {
  return {
      {"/node/PCBOARD.SYS", pcboardSys},
      {"/node/PCBOARD.DAT", PcboardDat("/node/USERS")},
      {"/node/USERS", userFile},
  };
}

// The record read, or nothing for a refusal or a fault that known accepts;
// any other fault ends the run.
inline std::optional<CallerRecord> ReadOrRefused(const std::function<DropFileReading()>& read,
                                                 const std::function<bool(const Fault&)>& known) {
  try {
    DropFileReading reading = read();
    if (auto* record = std::get_if<CallerRecord>(&reading)) return std::move(*record);
  } catch (const Fault& fault) {
    Require(known(fault));
  }
  return std::nullopt;
}

}  // namespace tarvo::testing
