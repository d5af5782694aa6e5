// Each node is a real door run with a drop file and configuration of its
// own; the votes are counted from the ballot's files afterwards, so a lost
// or doubled vote shows.
#include "e2e/ballot_nodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "e2e/input_door.h"

namespace tarvo::testing {

// Sets up and drives separate door runs over one shared ballot directory, then reads the ballot's
// files back for counting. The drop file and the configuration are first written under their
// shared names and then renamed to the node's own, so concurrent calls for one directory must be
// serialised. The returned run starts on the node's own configuration.
DoorRun NodeRun(const BallotDir& dir, int node, const std::string& name) {
  const std::string sub = "node" + std::to_string(node);
  std::filesystem::create_directories(dir.File(sub));
  DoorSysCaller caller;
  caller.name = name;
  dir.WriteDoorSys(caller);
  std::filesystem::rename(dir.File("DOOR.SYS"), dir.File(sub + "/DOOR.SYS"));
  dir.WriteConfig(dir.File(sub + "/DOOR.SYS"));
  std::filesystem::rename(dir.configPath(), dir.File(sub + ".cfg"));
  DoorRun run = dir.Run();
  run.args = {dir.File(sub + ".cfg")};
  run.fakeTime = "@2026-01-05 10:00:00 x10";
  return run;
}

// The ASSERT macros return from this function only, so when it runs as a thread the caller's test
// goes on past a failed visit.
void VoteVisit(DoorRun run, int screen, bool expectRefusal, std::atomic<int>* thanked) {
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("v\r");
  if (expectRefusal) {
    ASSERT_TRUE(door.WaitForCaller("You have already voted for a ANSI screen!"));
  } else {
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
    door.CallerTypes(std::to_string(screen) + "\r");
    ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
    if (thanked != nullptr) ++*thanked;
  }
  // The q must wait for the menu's prompt, or another screen could take the key.
  ASSERT_TRUE(
      door.WaitFor([&] { return door.caller().Text(18, 5, 24) == "  Enter your selection <"; },
                   "the menu again"));
  door.CallerTypes("q\r");
  EXPECT_EQ(door.Exit(), 0);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // std::getline drops only the newline, so the carriage return of a CRLF line end goes here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int SumOfCounts(const std::string& votes) {
  int sum = 0;
  // std::stoi throws on a blank line; an empty file sums to 0.
  for (const std::string& line : Lines(votes)) sum += std::stoi(line);
  return sum;
}

}  // namespace tarvo::testing
