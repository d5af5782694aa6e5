// What the caller and the operator type in a soak call: the keys that move
// through the ballot mixed with text, control bytes, escape sequences of
// every kind, cursor reports, telnet commands and floods.
#pragma once

#include <string>

#include "base/key_decoder.h"
#include "soak/soak_plan.h"

namespace tarvo::soak {

// The next piece of the caller's stream.
std::string CallerChunk(Random& random);
// The next piece of the operator's stream: the console's keys as an xterm
// sends them, and junk.
std::string OperatorChunk(Random& random);

// Keeps the operator's keys from giving the caller time, for a call that must
// run out of it: Up adds five minutes and a chat (F10) gives its minutes
// back, in whichever of the many forms the door reads them (SS3, modifiers,
// rxvt's, or a sequence split across pieces). Decodes the stream as the door
// does, with no sequence ever cut short by a pause, which finds every key a
// pause could make as well.
class WithoutTimeGiven {
 public:
  // The piece as it may be typed after everything passed before it: itself,
  // itself with its ESC bytes left out, or nothing.
  std::string Pass(const std::string& piece);

 private:
  bool GivesTime(const std::string& piece) const;

  KeyDecoder typed_{false};
};

}  // namespace tarvo::soak
