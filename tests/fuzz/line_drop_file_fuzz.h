// The property every drop-file reader holds on arbitrary bytes, fed straight
// to its pure reader: the bytes are read, or refused, or end in one of the
// reader's own faults. A file that is read and written back reads back and
// writes back to the very same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/fault.h"
#include "drop_file_fuzz.h"
#include "dropfile/caller_record.h"
#include "dropfile/drop_file_reading.h"
#include "seams/clock.h"

namespace tarvo::testing {

// The record a run starts with for a drop file of this name.
inline CallerRecord StartedFor(const std::string& name) {
  CallerRecord c;
  c.DropFileOpenPath = "/bbs/node1/" + name;
  c.DropFilePath = "/BBS/NODE1/" + name;
  return c;
}

// The time of day the fuzzers read at: a morning.
inline constexpr LocalTime kFuzzNow{.year = 1995, .month = 7, .day = 3, .hour = 10};

using PureReader = std::function<DropFileReading(const CallerRecord&, std::string_view)>;
using PureWriter = std::function<std::string(const CallerRecord&)>;

// The record read, or nothing for a refusal or one of the known faults.
inline std::optional<CallerRecord> ReadBytesOrRefused(const PureReader& read,
                                                      const CallerRecord& started,
                                                      std::string_view bytes,
                                                      std::initializer_list<int16_t> faults) {
  return ReadOrRefused([&] { return read(started, bytes); },
                       [&](const Fault& fault) {
                         for (int16_t number : faults) {
                           if (fault.number() == number) return true;
                         }
                         return false;
                       });
}

// The bytes the writer puts back for a record read, at once (no time passed).
inline std::string WrittenAtOnce(const PureWriter& write, CallerRecord c) {
  c.MinutesLeft = c.MinutesRemaining;
  return write(c);
}

// A writer may be empty: the kind is never written back.
inline int FuzzDropFile(const std::string& name, const uint8_t* data, size_t size,
                        const PureReader& read, const PureWriter& write,
                        std::initializer_list<int16_t> faults) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CallerRecord started = StartedFor(name);
  const std::optional<CallerRecord> first = ReadBytesOrRefused(read, started, bytes, faults);
  if (!first || !write) return 0;
  const std::string written = WrittenAtOnce(write, *first);
  const std::optional<CallerRecord> second = ReadBytesOrRefused(read, started, written, {});
  Require(second.has_value());
  Require(WrittenAtOnce(write, *second) == written);
  return 0;
}

}  // namespace tarvo::testing
