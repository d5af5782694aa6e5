// Nodes of a multi-line board on one ballot directory, for the end-to-end
// tests of votes cast at the same moment.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tarvo::testing {

// Node n's own drop file and configuration in the shared ballot directory.
DoorRun NodeRun(const BallotDir& dir, int node, const std::string& name);

// One caller's visit: a vote for the screen, or the refusal when expected;
// thanked (when given) counts the votes the door thanked for.
void VoteVisit(DoorRun run, int screen, bool expectRefusal, std::atomic<int>* thanked);

// A ballot file's lines without their line ends.
std::vector<std::string> Lines(const std::string& text);
int SumOfCounts(const std::string& votes);

}  // namespace tarvo::testing
