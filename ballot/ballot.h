// The ballot files: the list of screens, the vote counts, the voter list and
// the door log, in the current directory.
#pragma once

#include <array>
#include <string>

#include "door/session.h"

namespace tarvo {

struct Ballot {
  double ScreenLimit = 0;
  std::array<std::string, 10> screenFile;
  std::array<std::string, 10> description;  // exactly 40 characters each
  std::array<std::string, 10> tallyText;    // 4 characters (longer digit runs kept whole)
};

// A "tarvo.lst" that is missing, unreadable, short or has a screen limit below
// 1 ends the run: an apology to the caller, the file (or line) named on the
// operator's screen and in SORREL.ERR, the normal exit.
void LoadBallot(Session& s, Ballot& ballot);
void LoadTallies(Ballot& ballot);
void SaveTallies(const std::array<double, 10>& counts);
bool HasVoted(const std::string& name);
void AddVoter(const std::string& name);
void LogEntry(Session& s);
void LogVote(Session& s, const std::string& answer);

}  // namespace tarvo
