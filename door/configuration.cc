// The configuration is read with the door's text rules, and the PCBoard
// variables in the drop file's path are filled in from the environment, as
// the BBS would before starting the door.
#include "door/configuration.h"

#include <memory>

#include "base/files.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "door/line_choice.h"

namespace tarvo {
namespace {

// The step of DoorStart that reads the configuration, for the error log.
constexpr int16_t kConfigurationStep = 5;

void ReplaceFirst(std::string& path, std::string_view placeholder, const char* variable) {
  const size_t at = UpperCase(path).find(placeholder);
  if (at != std::string::npos) {
    path.replace(at, placeholder.size(), ProcessEnv(variable).value_or(""));
  }
}

std::string NextLine(TextReader& reader) {
  std::optional<std::string> line = reader.ReadLine();
  if (!line) {
    throw Fault(kInputPastEnd, kConfigurationStep, FaultModule::kKernel,
                "configuration file has fewer than 4 lines");
  }
  return Trim(*line);
}

}  // namespace

std::string ExpandPcbVariables(std::string_view path) {
  std::string expanded(path);
  ReplaceFirst(expanded, "%PCBDRIVE%", "PCBDRIVE");
  ReplaceFirst(expanded, "%PCBDIR%", "PCBDIR");
  return expanded;
}

void ReadConfiguration(Session& s, const std::string& path) {
  auto reader = std::make_unique<TextReader>(
      ReadWholeFile(path, kConfigurationStep, FaultModule::kKernel), LineEnds::kAny);
  CallerRecord& c = s.caller;
  // Files are opened by the path as typed (the host is case-sensitive); the
  // kind tests and messages use the upper-cased form.
  const std::string dropFile = NextLine(*reader);
  c.DropFileOpenPath = ExpandPcbVariables(dropFile);
  c.DropFilePath = ExpandPcbVariables(UpperCase(dropFile));
  c.BbsName = NextLine(*reader);
  s.sysopFirstName = NextLine(*reader);
  s.sysopLastName = NextLine(*reader);
  s.config = std::move(reader);
}

}  // namespace tarvo
