// Helpers for the tests of the line-per-value drop files: bytes fed to one
// pure reader as a file of a given name, a sample read in place, and a file
// read and written straight back as the door would at once.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/drop_file_reading.h"
#include "dropfile/gtuser_bbs.h"
#include "seams/clock.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {

// A drop-file reader of bytes, with the time of day where it takes it (the
// fake clock's) and without configuration lines for GTUSER.BBS.
class Reader {
 public:
  Reader(DropFileReading (*read)(CallerRecord, std::string_view));
  Reader(DropFileReading (*read)(CallerRecord, std::string_view, const LocalTime&));
  Reader(DropFileReading (*read)(CallerRecord, std::string_view, const LocalTime&,
                                 const GtuserPortAndNode&));
  DropFileReading operator()(const CallerRecord& started, std::string_view bytes,
                             const LocalTime& now) const {
    return read_(started, bytes, now);
  }

 private:
  std::function<DropFileReading(const CallerRecord&, std::string_view, const LocalTime&)> read_;
};

// The reader on bytes as a drop file named name, its record taken into the
// fake's; a refusal is shown as GetSys shows it.
Outcome ReadBytesAs(FakeSession& fake, const std::string& name, std::string_view bytes,
                    Reader reader);
// The same with lines, each followed by CR LF.
Outcome ReadLinesAs(FakeSession& fake, const std::string& name,
                    const std::vector<std::string>& lines, Reader reader);

// One line of a base file changed, and what reading it must give.
struct LineRule {
  const char* name;
  size_t line;  // from 1
  const char* value;
  std::function<bool(const CallerRecord&)> holds;
};

// Reads base (CR LF lines) as name once per rule, with the rule's line changed.
void ExpectLineRules(const std::vector<std::string>& base, const std::string& name, Reader reader,
                     std::span<const LineRule> rules);

// A sample of ../shared/dropfiles read in place by the reader.
Outcome ReadSample(FakeSession& fake, const std::string& relative, Reader reader);

// A format written back: its reader and its writer.
struct WrittenFormat {
  Reader read;
  std::string (*write)(const CallerRecord&);
};

// Reads the bytes as a file of that name, finished as GetSys finishes every
// record, takes no time (the minutes left are those the file gave) and
// returns what the writer puts back.
std::string RewriteAtOnce(const std::string& name, const WrittenFormat& format,
                          std::string_view bytes);
// The same with change made to the record just before it is written.
std::string RewriteAfter(const std::string& name, const WrittenFormat& format,
                         std::string_view bytes, const std::function<void(CallerRecord&)>& change);

// Lines joined with LF after each, as some Unix hosts write them.
std::string LfLines(const std::vector<std::string>& lines);

// A test name for a sample file: its source's name before "__", letters and digits only.
std::string SampleTestName(std::string_view file);
// A test name for a sample file where several share a source (WWIV writes a
// DOOR.SYS and a DOOR32.SYS): the whole file name, other bytes as "_".
std::string WholeFileTestName(std::string_view file);

// The whole file.
std::string FileBytes(const std::string& path);
// A shared sample's bytes.
std::string SampleBytes(const std::string& relative);

}  // namespace tarvo::testing
