// The ballot files: the list of screens, the vote counts, the voter list and
// the door log, in the current directory.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ballot/ballot_lock.h"
#include "session/session.h"

namespace tarvo {

// The ballot's files, named as the door opens them in its current directory
// (the counts' and the voters' with the lock that guards them).
inline constexpr const char* kListFile = "tarvo.lst";
inline constexpr const char* kLogFile = "tarvo.log";
inline constexpr size_t kListLines = 21;

struct Ballot {
  double ScreenLimit = 0;
  std::array<std::string, 10> screenFile;
  std::array<std::string, 10> description;  // exactly 40 characters each
  std::array<std::string, 10> tallyText;    // 4 characters (longer digit runs kept whole)
};

// A "tarvo.lst" that is missing, unreadable, short or has a screen limit below
// 1 ends the run: an apology to the caller, the file (or line) named on the
// operator's screen and in SORREL.ERR, the normal exit.
Ballot LoadBallot(Session& s);
void LoadTallies(Ballot& ballot);
// The text of "tarvo.vot" for these counts, and the file replaced by it.
std::string TallyFileText(const std::array<double, 10>& counts);

// A ballot file's lines as the door reads them (any line end); none when the
// file does not exist.
std::vector<std::string> ReadBallotLines(const char* name);
// The list fields from the lines of "tarvo.lst" (at least 21), as LoadBallot
// takes them.
void TakeListLines(const std::vector<std::string>& lines, Ballot& ballot);
// The tally fields from the lines of "tarvo.vot", as LoadTallies takes them.
void TakeTallyLines(const std::vector<std::string>& lines, Ballot& ballot);
void SaveTallies(const std::array<double, 10>& counts);
// A name is written to "voters.dat" and the log, and looked for, in the form
// BlankControls gives it (a CR or LF from a drop file among the bytes turned
// to blanks), so that it is one line, can never stand for two voters, and
// plays nothing on the terminal of a sysop reading the files.
bool HasVoted(const std::string& name);
void AddVoter(const std::string& name);
void LogEntry(Session& s);
// A pending vote set aside is told in SORREL.ERR, and the door goes on.
SetAsideTold SetAsideLogged(Session& s);
void LogVote(Session& s, const std::string& answer);

}  // namespace tarvo
