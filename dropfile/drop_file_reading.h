// What a drop-file reader gives back: the caller record it read, or why the
// door ends without running, in the form the operator is shown. Readers are
// pure: the record as GetSys started it and the file's bytes in, this out;
// a file they cannot make sense of is a Fault.
#pragma once

#include <string>
#include <variant>

#include "dropfile/caller_record.h"

namespace tarvo {

enum class RefusalShown {
  kText,          // the text after a beep
  kErrorReading,  // "Error reading " and the drop file's path, in light red
  kNothing,       // the door ends without a word
};

struct DropFileRefusal {
  RefusalShown shown = RefusalShown::kText;
  std::string text;     // for kText
  int waitSeconds = 0;  // a pause that the operator's key or a hang-up cuts short
};

using DropFileReading = std::variant<CallerRecord, DropFileRefusal>;

// What GetSys does to every record read, whatever its kind: the first name
// from the user's name when the file gave none, and a run at speed LOCAL is
// a local one.
void FinishReading(CallerRecord& c);

}  // namespace tarvo
