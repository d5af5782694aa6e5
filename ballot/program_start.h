// The program's run as the ballot door: everything from the door's start to
// the menu, which the program's main hands the Session to.
#pragma once

#include "session/session.h"

namespace tarvo {

// The whole door run, from the title to the menu; never returns normally.
[[noreturn]] void RunTarvo(Session& s);

// One opening screen: both screens cleared, the file, and the prompt to go on.
void ShowOpeningScreen(Session& s, const char* fileName);

// From the door's start to the first opening screen: the ANSI test, with the
// screen read while the terminal answers (and drawn then, held for the
// answer, when nothing can come between), the caller without ANSI sent back
// and the one without colour asked for it; then the screen, the answer's
// first bytes out in one write.
void TestCallerThenShowFirstScreen(Session& s, const char* fileName);

}  // namespace tarvo
