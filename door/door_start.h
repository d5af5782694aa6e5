// Door start-up: command line, configuration file, drop file, the line, both
// screens; and the ANSI test of the caller's terminal.
#pragma once

#include <functional>

#include "session/session.h"

namespace tarvo {

// Returns with the door running, or ends the program (throws ProgramEnd or Fault).
// Reads s.commandLine; leaves s.config open for the program start-up to close.
void DoorStart(Session& s);

// What is to clear the ANSI test's probe from the caller's screen once the
// terminal has answered.
enum class ProbeWipe {
  kWipe,            // the test wipes it
  kByTheNextScreen  // a screen already drawn clears the whole screen first
};

// Sets AnsiDetected (always on in local mode). meanwhile runs once, while the
// terminal's answer is on its way: work for the first screen.
void DetectAnsi(Session& s, const std::function<ProbeWipe()>& meanwhile = {});

}  // namespace tarvo
