// The one way the program ends: runs the door's body and turns whatever ended
// it (ExitDoor, a start-up refusal, a fault) into the exit code. A fault of any
// kind, whatever was thrown, goes to ErrorReport first. Nothing thrown gets
// past it, so the platform objects' destructors always restore the console
// and the line.
#pragma once

#include <functional>

#include "session/session.h"

namespace tarvo {

int RunToProgramEnd(Session& s, const std::function<void()>& body);

}  // namespace tarvo
