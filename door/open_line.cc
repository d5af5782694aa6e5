// The port is chosen here, once for the start-up and the idle
// re-initialisation alike, so the door reopens the very line it opened.
#include "door/open_line.h"

#include "door/line_choice.h"

namespace tarvo {

int16_t CallerPort(const CallerRecord& caller, const EnvLookup& env) {
  return caller.ComPort == 0 && HostNamesLine(env) ? 1 : caller.ComPort;
}

void OpenCallerLine(Session& s) { s.line.Open(CallerPort(s.caller), s.irqNumber, 8, 0, 0, 2); }

}  // namespace tarvo
