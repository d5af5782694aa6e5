// PCBoard files for the tests of kinds 1 and 2: a node folder holding the
// sample PCBOARD.SYS, the user file and the PCBOARD.DAT that names it, and
// what a reader's answer holds.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/drop_file_reading.h"
#include "support/caught_fault.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {

// A node folder: PCBOARD.SYS, PCBOARD.DAT, and the user file USERS with the
// sample record as record 3 of 4.
struct PcboardNode {
  explicit PcboardNode(const std::string& pcboardSys = SamplePcboardSys());
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, std::string_view bytes) const;

  std::string dir;
};

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

// The record read; an empty one, and a failed test, for a refusal.
CallerRecord RecordOf(const DropFileReading& reading);
// The refusal; a kText one without text, and a failed test, for a record.
DropFileRefusal RefusalOf(const DropFileReading& reading);

}  // namespace tarvo::testing
