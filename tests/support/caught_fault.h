// The Fault a piece of code throws, for tests that check its number,
// location and detail.
#pragma once

#include <functional>
#include <optional>

#include "base/fault.h"

namespace tarvo::testing {

// The Fault that ended body, or nothing when it returned.
inline std::optional<Fault> FaultFrom(const std::function<void()>& body) {
  try {
    body();
  } catch (const Fault& fault) {
    return fault;
  }
  return std::nullopt;
}

}  // namespace tarvo::testing
