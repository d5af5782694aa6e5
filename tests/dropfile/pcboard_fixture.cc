// A reader's answer taken apart, failing the test when it is not the kind
// expected, so a test reads on from the record or the refusal.
#include "pcboard_fixture.h"

#include <gtest/gtest.h>

namespace tarvo::testing {

CallerRecord RecordOf(const DropFileReading& reading) {
  if (const auto* record = std::get_if<CallerRecord>(&reading)) return *record;
  ADD_FAILURE() << "refused: " << std::get<DropFileRefusal>(reading).text;
  return {};
}

DropFileRefusal RefusalOf(const DropFileReading& reading) {
  if (const auto* refusal = std::get_if<DropFileRefusal>(&reading)) return *refusal;
  ADD_FAILURE() << "read, not refused";
  return {};
}

}  // namespace tarvo::testing
