// The ballot menu and the screen viewer: the caller's way around the poll,
// from which every screen is seen and the vote is cast.
#pragma once

#include "ballot/ballot_files.h"
#include "session/session.h"

namespace tarvo {

void DrawMenu(Session& s, const Ballot& ballot);
[[noreturn]] void RunMenu(Session& s, Ballot& ballot);
void ViewScreen(Session& s, Ballot& ballot, int screen);
[[noreturn]] void QuitBallot(Session& s);

}  // namespace tarvo
