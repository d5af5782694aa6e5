// Casting a vote from the menu: one vote per caller, counted and the voter
// listed together under the ballot lock.
#pragma once

#include "ballot/ballot_files.h"
#include "session/session.h"

namespace tarvo {

// Refused when the caller's name is on the voter list already; otherwise asks
// for the favourite screen and records the vote.
void CastVote(Session& s, Ballot& ballot);

}  // namespace tarvo
