// What every drop-file fuzzer shares: a failed property ends the run, and a
// reader's answer is the record read, or nothing for a refusal or a fault
// the fuzzer accepts.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "base/fault.h"
#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"

namespace tarvo::testing {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Any fault that known does not accept ends the run.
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
