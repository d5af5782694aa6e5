// Several nodes of a multi-line board share one ballot directory: votes cast
// at the same moment all count, nobody votes twice, and a door killed in the
// middle of a vote never leaves a damaged count file behind, nor a count
// without its voter line.
#include "e2e/ballot_nodes.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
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

void RunAllNodes(const BallotDir& dir, bool expectRefusal) {
  std::vector<std::thread> nodes;
  for (int n = 1; n <= kNodes; ++n) {
    DoorRun run = NodeRun(dir, n, "Caller " + std::to_string(n));
    // The votes' pauses twice as fast; the ANSI test's window keeps real
    // time, so twenty doors at once on a loaded machine are answered within it.
    run.fakeTime = "@2026-01-05 10:00:00 x2";
    nodes.emplace_back(VoteVisit, run, n % 10 + 1, expectRefusal, nullptr);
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

TEST(BallotNodes, TheSameCallerOnTwoNodesAtOnceVotesOnce) {
  BallotDir dir;
  // One door at a time to the question: a door left unread would miss its
  // ANSI test.
  auto toTheQuestion = [](DoorProcess& door) {
    ASSERT_TRUE(ReachMenu(door));
    door.CallerTypes("v\r");
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  };
  DoorProcess first(NodeRun(dir, 1, "Twice Caller"));
  toTheQuestion(first);
  DoorProcess second(NodeRun(dir, 2, "Twice Caller"));
  toTheQuestion(second);
  first.CallerTypes("3\r");
  second.CallerTypes("4\r");
  auto answered = [](DoorProcess& door) {
    const std::string dump = door.caller().Dump();
    if (dump.find("Thank you for Voting!") != std::string::npos) return 1;
    if (dump.find("You have already voted") != std::string::npos) return 2;
    return 0;
  };
  ASSERT_TRUE(first.WaitFor([&] { return answered(first) != 0; }, "the first node's answer"));
  ASSERT_TRUE(second.WaitFor([&] { return answered(second) != 0; }, "the second node's answer"));
  EXPECT_EQ(answered(first) + answered(second), 3) << "one thanked, one refused";
  EXPECT_EQ(SumOfCounts(dir.Read("tarvo.vot")), kCountsAtStart + 1);
  EXPECT_EQ(Lines(dir.Read("voters.dat")), std::vector<std::string>{"Twice Caller"});
}

// From the environment for a long run by hand, else the short run's figure.
int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Where each SIGKILL caught a vote, seen from the files just after it.
struct KillFigures {
  std::atomic<int> kills{0};
  std::atomic<int> beforeTheVote{0};  // neither the record nor the voter line
  std::atomic<int> recordLeft{0};     // the record there for the next door to complete
  std::atomic<int> voteDone{0};       // the voter line written
};

// One node's callers, each killed at a random moment of the time a vote
// takes on this node (measured on its first, unkilled, vote), or just after
// its record appears.
void KillVotes(const BallotDir& dir, int node, int kills, KillFigures& figures) {
  using Clock = std::chrono::steady_clock;
  std::mt19937 random(20261221 + node);
  auto caller = [node](int visit) {
    return "Node " + std::to_string(node) + " caller " + std::to_string(visit);
  };
  Clock::duration voteTime{};
  for (int visit = 0; visit <= kills; ++visit) {
    DoorRun run;
    {
      // The nodes' files are written by way of the shared directory.
      static std::mutex writing;
      std::lock_guard<std::mutex> hold(writing);
      run = NodeRun(dir, node, caller(visit));
    }
    DoorProcess door(run);
    ASSERT_TRUE(ReachMenu(door));
    door.CallerTypes("v\r");
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
    const auto typed = Clock::now();
    door.CallerTypes(std::to_string(visit % 10 + 1) + "\r");
    if (visit == 0) {
      ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
      voteTime = Clock::now() - typed;
      door.Signal(SIGKILL);
      door.Exit();
      continue;
    }
    const std::string name = caller(visit);
    auto voted = [&] {
      const std::vector<std::string> voters = Lines(dir.Read("voters.dat"));
      return std::find(voters.begin(), voters.end(), name) != voters.end();
    };
    auto recorded = [&] {
      return dir.Read("tarvo.pending").find(name + "\r\n") != std::string::npos;
    };
    if (visit % 2 == 0) {
      // Every other kill lands a moment after the vote's record appears.
      const auto giveUp = typed + 2 * voteTime + std::chrono::seconds(1);
      while (!recorded() && !voted() && Clock::now() < giveUp) std::this_thread::yield();
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200)(random)));
    } else {
      std::uniform_int_distribution<int64_t> moment(0, voteTime.count());
      std::this_thread::sleep_until(typed + Clock::duration(moment(random)));
    }
    door.Signal(SIGKILL);
    door.Exit();
    ++figures.kills;
    if (voted()) {
      ++figures.voteDone;
    } else if (recorded()) {
      ++figures.recordLeft;
    } else {
      ++figures.beforeTheVote;
    }
  }
}

std::vector<std::string> TemporaryFilesIn(const std::string& path) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos || name == "tarvo.pending") found.push_back(name);
  }
  return found;
}

// TARVO_VOTE_DOORS and TARVO_VOTE_KILLS (in all) set a longer run, e.g. 30
// and 1000.
TEST(BallotNodes, KillsAimedAtTheVoteNeverCountAVoteWithoutItsVoter) {
  const int doors = Setting("TARVO_VOTE_DOORS", 6);
  const int kills = Setting("TARVO_VOTE_KILLS", 48);
  BallotDir dir;
  dir.Write("tarvo.vot", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  dir.Write("voters.dat", "");
  KillFigures figures;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> nodes;
  for (int n = 1; n <= doors; ++n) {
    const int share = kills / doors + (n <= kills % doors ? 1 : 0);
    nodes.emplace_back(KillVotes, std::cref(dir), n, share, std::ref(figures));
  }
  for (std::thread& node : nodes) node.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d doors, %d kills in %.1f s: %d before the vote, %d left a record, %d after it\n",
              doors, figures.kills.load(), seconds, figures.beforeTheVote.load(),
              figures.recordLeft.load(), figures.voteDone.load());

  // The next door to take the lock completes whatever was left.
  DoorProcess next(NodeRun(dir, doors + 1, "The Next Caller"));
  ASSERT_TRUE(ReachMenu(next));
  next.CallerTypes("q\r");
  EXPECT_EQ(next.Exit(), 0);

  const std::vector<std::string> voters = Lines(dir.Read("voters.dat"));
  EXPECT_EQ(SumOfCounts(dir.Read("tarvo.vot")), static_cast<int>(voters.size()));
  EXPECT_EQ(std::set<std::string>(voters.begin(), voters.end()).size(), voters.size())
      << "a name appears twice";
  EXPECT_EQ(TemporaryFilesIn(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvo::testing
