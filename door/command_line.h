// The door's command line as the BBS writes it: the configuration file's path
// first, then optionally "/" with the interrupt line's digit or "/%IRQ%".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// What a command line asks of the program: a door run, or, when it is
// "--help" or "--version" alone, only the usage or the version for a sysop.
enum class CommandLineAsks { kRun, kUsage, kVersion };
CommandLineAsks WhatCommandLineAsks(std::string_view commandLine);

// The usage: the command line, its switch and the environment variables, in
// lines ended by LF.
std::string_view UsageText();

// The first word, without surrounding blanks; empty when there is none.
std::string ConfigurationPath(std::string_view commandLine);

// The interrupt line from the switch after the path: "/%IRQ%" takes the
// environment's IRQ, "/" the one digit after it; 0 without a switch. The
// path itself is not searched, since host paths are full of "/".
int16_t IrqFromCommandLine(std::string_view commandLine);

}  // namespace tarvo
