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
  // Leading blanks are skipped first; otherwise the path itself would count as switches, and a "/"
  // in it as the start of one.
  const size_t start = commandLine.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t blank = commandLine.find(' ', start);
  // The result is a view into commandLine, starting at the blank after the path, and is valid only
  // as long as that text is.
  return blank == std::string_view::npos ? std::string_view() : commandLine.substr(blank);
}

}  // namespace

// The whole trimmed line must match, in lower case: "--help x" is a run, with "--help" as its
// configuration path.
CommandLineAsks WhatCommandLineAsks(std::string_view commandLine) {
  const std::string line = Trim(commandLine);
  if (line == "--help") return CommandLineAsks::kUsage;
  if (line == "--version") return CommandLineAsks::kVersion;
  return CommandLineAsks::kRun;
}

// The view is of a string literal, so it stays valid for the whole run.
std::string_view UsageText() {
  return "Usage: tarvo CONFIG-FILE [/N]\n"
         "The ANSI screen ballot, a BBS door: the BBS starts it for one caller in the\n"
         "ballot directory.\n"
         "\n"
         "  CONFIG-FILE  the node's configuration: the drop file's path, the BBS's\n"
         "               name, the operator's first and last name, one a line\n"
         "  /N           the serial port's interrupt line (ignored on Linux);\n"
         "               /%IRQ% takes it from IRQ\n"
         "  --help       this text\n"
         "  --version    the version\n"
         "\n"
         "Environment:\n"
         "  DOOR_LINE       the caller's line whatever the drop file says: a device,\n"
         "                  fd:N, fd:N,raw, stdio or stdio,raw\n"
         "  DOOR_COM1 ... DOOR_COM4\n"
         "                  the line of the port the drop file names (same values)\n"
         "  DOOR_SOCKET_FD  N: the caller's socket is descriptor N\n"
         "  DOOR_CONSOLE    the operator's console: a terminal's path, tty,\n"
         "                  socket:PATH (for tarvo-console) or none; unset, none\n"
         "  PCBDRIVE, PCBDIR  put in place of %PCBDRIVE% and %PCBDIR% in the path\n"
         "  PCBDAT          where PCBOARD.DAT is\n"
         "  IRQ             the interrupt line that /%IRQ% takes\n"
         "\n"
         "See tarvo(1).\n";
}

std::string ConfigurationPath(std::string_view commandLine) {
  const std::string line = Trim(commandLine);
  // With no blank, find gives npos and substr keeps the whole line; a path therefore cannot
  // contain a blank.
  return line.substr(0, line.find(' '));
}

int16_t IrqFromCommandLine(std::string_view commandLine) {
  const std::string_view switches = Switches(commandLine);
  const size_t slash = switches.find('/');
  if (slash == std::string_view::npos) return 0;
  // Tested before the digit, since the character after the slash in "/%IRQ%" is a "%"; either case
  // matches, and an unset IRQ is read as empty text.
  if (UpperCase(switches).find("%IRQ%") != std::string::npos) {
    return NumberInt16(ProcessEnv("IRQ").value_or(""));
  }
  // One character is read: "/bbs/node.cfg /5" leaves " /5", the slash is at 1, and "5" gives 5. A
  // slash at the very end gives empty text, as substr accepts a start equal to the size.
  return NumberInt16(switches.substr(slash + 1, 1));
}

}  // namespace tarvo
