// Every field of the caller record by its own name, for the drop-file
// inspector and for tests that compare records field by field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/caller_record.h"

namespace tarvo {

using AnyRecordField = std::variant<std::string CallerRecord::*, int16_t CallerRecord::*,
                                    int32_t CallerRecord::*, bool CallerRecord::*>;

struct NamedRecordField {
  std::string_view name;
  AnyRecordField field;
};

// In the order of the record's declaration.
std::span<const NamedRecordField> CallerRecordFields();

// The field's value as text: texts as they are, numbers in decimal, flags as
// "true" or "false".
std::string RecordFieldText(const CallerRecord& c, const AnyRecordField& field);

}  // namespace tarvo
