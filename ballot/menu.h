// The ballot menu, the screen viewer, casting a vote, and the program start-up.
#pragma once

#include "ballot/ballot.h"
#include "session/session.h"

namespace tarvo {

void DrawMenu(Session& s, const Ballot& ballot);
[[noreturn]] void RunMenu(Session& s, Ballot& ballot);
void ViewScreen(Session& s, Ballot& ballot, int screen);
[[noreturn]] void QuitBallot(Session& s);
void CastVote(Session& s, Ballot& ballot);

// The whole door run, from the title to the menu; never returns normally.
[[noreturn]] void RunTarvo(Session& s);

}  // namespace tarvo
