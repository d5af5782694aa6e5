// Helpers for drop-file tests: files written into fresh temporary folders, and
// GetSys or PutSys run through a fake session with whatever ended them caught,
// so a test can assert the outcome and what the operator saw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes.h"

namespace tarvo::testing {

// Writes bytes to dir/name (creating folders on the way); returns the path.
std::string WriteFile(const std::string& dir, const std::string& name, std::string_view bytes);
// Writes bytes to name in a fresh temporary folder; returns the path.
std::string WriteTempFile(const std::string& name, std::string_view bytes);

// How a drop-file operation ended.
struct Outcome {
  enum class End { kReturned, kProgramEnd, kFault };
  End end = End::kReturned;
  EndReason reason{};       // for kProgramEnd
  int exitCode = 0;         // for kProgramEnd
  int16_t faultNumber = 0;  // for kFault
  std::string faultDetail;
  std::string console;  // everything the operator's console got during the call

  bool returned() const { return end == End::kReturned; }
  bool programEnded() const { return end == End::kProgramEnd; }
  bool faulted() const { return end == End::kFault; }
};

// Runs body and reports how it ended.
Outcome RunCaught(FakeSession& fake, const std::function<void()>& body);

// Names the drop file as the configuration does: DropFilePath upper case and
// trimmed, DropFileOpenPath the path as given.
void SetDropFile(FakeSession& fake, const std::string& path);

// SetDropFile, then GetSys.
Outcome RunGetSys(FakeSession& fake, const std::string& path);
// PutSys on the record as it stands.
Outcome RunPutSys(FakeSession& fake);

// A complete DOOR.SYS in the form its writer puts back, a different value on
// every line (the minutes at entry, line 19, are 126).
std::vector<std::string> SampleDoorSysLines();

// A complete USERINFO.DAT, a different value on every line.
std::vector<std::string> SampleUserinfoLines();

// Lines joined with CR LF after each, as BBS software writes them.
std::string CrLfLines(const std::vector<std::string>& lines);

// A test name for a drop file: its name before the first ".".
std::string DropFileTestName(std::string_view file);

}  // namespace tarvo::testing
