// What the tests of the PCBoard readers take from a reader's answer.
#pragma once

#include "dropfile/drop_file_reading.h"
#include "support/caught_fault.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {

// The record read; an empty one, and a failed test, for a refusal.
CallerRecord RecordOf(const DropFileReading& reading);
// The refusal; a kText one without text, and a failed test, for a record.
DropFileRefusal RefusalOf(const DropFileReading& reading);

}  // namespace tarvo::testing
