// The ballot files: the list of screens, the vote counts, the voter list and
// the door log, in the current directory.
#pragma once

#include <array>
#include <string>
#include <string_view>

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
// The text of "tarvo.vot" for these counts, and the file replaced by it.
std::string TallyFileText(const std::array<double, 10>& counts);
void SaveTallies(const std::array<double, 10>& counts);
// A name as one line of "voters.dat": control bytes (a CR or LF from a drop
// file among them) turn to blanks, so that the name is written and found again
// as one line and can never stand for two voters.
std::string VoterLine(std::string_view name);
bool HasVoted(const std::string& name);
void AddVoter(const std::string& name);
void LogEntry(Session& s);
void LogVote(Session& s, const std::string& answer);

}  // namespace tarvo
