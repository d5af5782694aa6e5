// The two PCBoard kinds at run time: their files read from the file system
// (PCBDAT from the environment), a refusal shown to the operator, and the
// files written back.
#include <cstdlib>

#include "base/fault.h"
#include "base/files.h"
#include "dropfile/formats.h"
#include "dropfile/line_drop_file.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/users_sys.h"

namespace tarvo {
namespace {

// Copies PCBDAT into the result while the pointer from getenv is valid. An unset variable becomes
// an empty string, which makes PcboardDatPath derive the path from that of PCBOARD.SYS.
PcboardFiles FileSystemFiles() {
  const char* pcbdat = std::getenv("PCBDAT");
  return {
      .whole =
          [](const std::string& path, int16_t location) {
            return ReadWholeFile(path, location, FaultModule::kDropFile);
          },
      .range =
          [](const std::string& path, uint64_t offset, size_t length, int16_t location) {
            return ReadFileRange(path, static_cast<off_t>(offset), length, location,
                                 FaultModule::kDropFile);
          },
      .pcbdat = pcbdat == nullptr ? "" : pcbdat,
  };
}

// Returns only when the reading holds a record. The readers work on a copy of s.caller, so a
// refusal or a fault leaves the session's record as it was.
void TakeReading(Session& s, DropFileReading reading) {
  if (auto* record = std::get_if<CallerRecord>(&reading)) {
    s.caller = std::move(*record);
    return;
  }
  const DropFileRefusal& refusal = std::get<DropFileRefusal>(reading);
  switch (refusal.shown) {
    case RefusalShown::kText:
      EndWithReadError(s, refusal.text, refusal.waitSeconds);
    case RefusalShown::kErrorReading:
      RefuseShortDropFile(s, refusal.waitSeconds);
    case RefusalShown::kNothing:
      break;
  }
  // A refusal with nothing to show, such as a blank connection speed, ends the program here
  // without a message.
  throw ProgramEnd{0};
}

// Files are replaced in the order given, each under its own fault location, so a fault tells which
// write failed.
void Replace(const std::vector<PcboardFileOut>& files) {
  for (const PcboardFileOut& file : files) {
    ReplaceFile(file.path, file.bytes, file.location, FaultModule::kDropFile);
  }
}

}  // namespace

void ReadPcboardSys(Session& s) { TakeReading(s, ReadPcboardSys(s.caller, FileSystemFiles())); }

// The new bytes are complete before Replace starts, so the fault for a record that was never read
// comes before the file is touched.
void WritePcboardSys(Session& s) { Replace(PcboardSysWritten(s.caller)); }

void ReadUsersSys(Session& s) { TakeReading(s, ReadUsersSys(s.caller, FileSystemFiles())); }

void WriteUsersSys(Session& s) { Replace(UsersSysWritten(s.caller, s.clock.Now())); }

}  // namespace tarvo
