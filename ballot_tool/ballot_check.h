// What stops a ballot from working as the sysop means it to: every problem
// the door would meet, each naming the file and the line it is in, so the
// sysop can mend it before a caller meets it.
#pragma once

#include <string>
#include <vector>

#include "ballot_tool/ballot_snapshot.h"

namespace tarvo {

struct BallotProblem {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string text;
};

std::vector<BallotProblem> CheckBallot(const BallotSnapshot& ballot);

// "file:line: text", or "file: text" for the file as a whole.
std::string ProblemLine(const BallotProblem& problem);

}  // namespace tarvo
