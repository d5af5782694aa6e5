// The helpers catch whatever ended a run (a ProgramEnd, a Fault), so a test
// asserts the outcome rather than an exception.
#include "support/dropfile_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/fault.h"
#include "base/text.h"
#include "door/getsys.h"
#include "door/putsys.h"

namespace tarvo::testing {

// An existing file is replaced, and name may itself contain folders, since the parent of the
// joined path is what gets created.
std::string WriteFile(const std::string& dir, const std::string& name, std::string_view bytes) {
  std::filesystem::path path = std::filesystem::path(dir) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends up here, because writing to an unopened stream sets its failure state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

std::string WriteTempFile(const std::string& name, std::string_view bytes) {
  return WriteFile(MakeTempDir(), name, bytes);
}

// Only ProgramEnd and Fault become an outcome; another exception passes through to the test. If
// neither is thrown, end keeps its default, kReturned.
Outcome RunCaught(FakeSession& fake, const std::function<void()>& body) {
  Outcome outcome;
  // Marks where this call's console text starts. The body may only append to the output: were it
  // shorter afterwards, substr would throw.
  size_t before = fake.console.output.size();
  try {
    body();
  } catch (const ProgramEnd& end) {
    outcome.end = Outcome::End::kProgramEnd;
    outcome.reason = end.reason;
    outcome.exitCode = end.exitCode;
  } catch (const Fault& fault) {
    outcome.end = Outcome::End::kFault;
    outcome.faultNumber = fault.number();
    outcome.faultDetail = fault.detail();
  }
  outcome.console = fake.console.output.substr(before);
  return outcome;
}

// For "/tmp/a/door.sys" the first field holds "/TMP/A/DOOR.SYS" and the second the path unchanged.
void SetDropFile(FakeSession& fake, const std::string& path) {
  fake.caller.DropFilePath = UpperCase(Trim(path));
  fake.caller.DropFileOpenPath = path;
}

Outcome RunGetSys(FakeSession& fake, const std::string& path) {
  SetDropFile(fake, path);
  return RunCaught(fake, [&] { GetSys(fake.session); });
}

// No drop file is named here, so the paths and the record are those the fake already holds, for
// instance from an earlier RunGetSys.
Outcome RunPutSys(FakeSession& fake) {
  return RunCaught(fake, [&] { PutSys(fake.session); });
}

std::vector<std::string> SampleDoorSysLines() {
  return {
      "COM2:",
      "19200",
      "8",
      "3",
      "38400",
      "Y",
      "N",
      "Y",
      "N",
      "RICK GREER",
      "Lewisville",
      "214 221-7814",
      "214 221-7815",
      "SECRET",
      "110",
      "1456",
      "03-14-88",
      "7560",
      "126",
      "GR",
      "23",
      "Y",
      "1,2,3",
      "7",
      "01/01/99",
      "12",
      "Z",
      "40",
      "41",
      "42",
      "999999",
      "10/22/88",
      "G:\\GAP\\MAIN",
      "G:\\GAP\\GEN",
      "Michael",
      "Stud",
      "00:05",
      "Y",
      "N",
      "Y",
      "14",
      "10",
      "07/07/90",
      "14:32",
      "07:30",
      "6",
      "3",
      "23456",
      "76329",
      "A File Sucker",
      "10",
      "10283",
  };
}

// The "line N" fillers stand at their own line number, so a value read from the wrong line shows
// where it came from.
std::vector<std::string> SampleUserinfoLines() {
  return {"Ann Other", "14400",   "8N1",    "NG",      "Y",       "21:07:33",
          "x",         "37",      "line 9", "line 10", "line 11", "line 12",
          "line 13",   "line 14", "annie",  "line 16", "line 17", "line 18"};
}

// An empty string becomes a bare CR LF, and an empty list gives no bytes at all.
std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Without a "." find returns npos and the whole name is kept.
std::string DropFileTestName(std::string_view file) {
  return std::string(file.substr(0, file.find('.')));
}

}  // namespace tarvo::testing
