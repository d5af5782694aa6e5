// Runs the built tarvo-ballot as a sysop would, on a ballot directory of the
// end-to-end harness, in a chosen locale.
#pragma once

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tarvo::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // of out
};

// args after the program name, each passed as one word; locale is LANG
// (LC_ALL and LC_CTYPE unset).
ToolRun RunBallotTool(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8");

// The demo ballot with no votes yet: every count 0, nobody on the voter list.
void StartClean(const BallotDir& dir);

}  // namespace tarvo::testing
