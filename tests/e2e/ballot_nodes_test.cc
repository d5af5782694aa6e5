// Several nodes of a multi-line board share one ballot directory: votes cast
// at the same moment all count, nobody votes twice, and a door killed in the
// middle of a vote never leaves a damaged count file behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

constexpr int kNodes = 20;
constexpr int kCountsAtStart = 3 + 0 + 7 + 12 + 1;  // the test ballot's tarvo.vot

// Node n's own drop file and configuration in the shared ballot directory.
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

// One caller's visit: a vote for the screen when allowed; the text the door
// answered with.
void Visit(DoorRun run, int screen, bool expectRefusal) {
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("v\r");
  if (expectRefusal) {
    ASSERT_TRUE(door.WaitForCaller("You have already voted for a ANSI screen!"));
  } else {
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
    door.CallerTypes(std::to_string(screen) + "\r");
    ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  }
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int SumOfCounts(const std::string& votes) {
  int sum = 0;
  for (const std::string& line : Lines(votes)) sum += std::stoi(line);
  return sum;
}

void RunAllNodes(const BallotDir& dir, bool expectRefusal) {
  std::vector<std::thread> nodes;
  for (int n = 1; n <= kNodes; ++n) {
    nodes.emplace_back(Visit, NodeRun(dir, n, "Caller " + std::to_string(n)), n % 10 + 1,
                       expectRefusal);
  }
  for (std::thread& node : nodes) node.join();
}

TEST(BallotNodes, TwentyVotesAtOnceAllCountAndNobodyVotesTwice) {
  BallotDir dir;
  RunAllNodes(dir, false);
  EXPECT_EQ(SumOfCounts(dir.Read("tarvo.vot")), kCountsAtStart + kNodes);
  EXPECT_EQ(Lines(dir.Read("voters.dat")).size(), static_cast<size_t>(kNodes));

  RunAllNodes(dir, true);
  EXPECT_EQ(SumOfCounts(dir.Read("tarvo.vot")), kCountsAtStart + kNodes);
  EXPECT_EQ(Lines(dir.Read("voters.dat")).size(), static_cast<size_t>(kNodes));
}

TEST(BallotNodes, ADoorKilledDuringAVoteLeavesTenValidCounts) {
  BallotDir dir;
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> moment(0, 40);
  for (int round = 0; round < 25; ++round) {
    DoorProcess door(NodeRun(dir, 1, "Caller " + std::to_string(round)));
    ASSERT_TRUE(ReachMenu(door));
    door.CallerTypes("v\r");
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
    door.CallerTypes(std::to_string(round % 10 + 1) + "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    door.Signal(SIGKILL);
    door.Exit();
    const std::vector<std::string> counts = Lines(dir.Read("tarvo.vot"));
    ASSERT_EQ(counts.size(), 10u) << "round " << round;
    for (const std::string& count : counts) {
      ASSERT_FALSE(count.empty()) << "round " << round;
      ASSERT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace tarvo::testing
