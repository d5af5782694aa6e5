// The words of the command line taken apart by hand: a switch that does not
// read as a digit gives 0, never a fault, since the BBS writes it and the
// door must start all the same.
#include "door/command_line.h"

#include "base/text.h"
#include "door/line_choice.h"

namespace tarvo {
namespace {

// What follows the configuration path on the command line.
std::string_view Switches(std::string_view commandLine) {
  const size_t start = commandLine.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t blank = commandLine.find(' ', start);
  return blank == std::string_view::npos ? std::string_view() : commandLine.substr(blank);
}

}  // namespace

std::string ConfigurationPath(std::string_view commandLine) {
  const std::string line = Trim(commandLine);
  return line.substr(0, line.find(' '));
}

int16_t IrqFromCommandLine(std::string_view commandLine) {
  const std::string_view switches = Switches(commandLine);
  const size_t slash = switches.find('/');
  if (slash == std::string_view::npos) return 0;
  if (UpperCase(switches).find("%IRQ%") != std::string::npos) {
    return NumberInt16(ProcessEnv("IRQ").value_or(""));
  }
  return NumberInt16(switches.substr(slash + 1, 1));
}

}  // namespace tarvo
