// Every field of the caller record by its own name, for the drop-file
// inspector and for tests that compare records field by field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "dropfile/caller_record.h"

namespace tarvo {

// A field of a record, wherever in it (a format's carried lines too).
using RecordFieldRef = std::variant<std::string*, int16_t*, int32_t*, bool*>;

struct NamedRecordField {
  std::string_view name;
  RecordFieldRef (*in)(CallerRecord&);
};

// In the order of the record's declaration.
std::span<const NamedRecordField> CallerRecordFields();

// The field's value as text: texts as they are, numbers in decimal, flags as
// "true" or "false".
std::string RecordFieldText(const CallerRecord& c, const NamedRecordField& field);

}  // namespace tarvo
