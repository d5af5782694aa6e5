// tarvo-ballot new on a ballot that running doors share: every vote cast
// while new polls begin lands whole in the old poll's archive or in the new
// poll, and the new files stay as writable for the door as the old ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ballot_nodes.h"
#include "e2e/ballot_tool_run.h"
#include "e2e/local_users.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kDoors = 10;
// The sum is 23; the ballot's other five screens start at 0.
constexpr int kCountsAtStart = 3 + 0 + 7 + 12 + 1;  // the test ballot's tarvo.vot

// Gives an empty list when no new poll has made the archive folder yet. The order is whatever the
// directory yields, so callers must not rely on it.
std::vector<fs::path> Archives(const BallotDir& dir) {
  std::vector<fs::path> found;
  if (!fs::exists(dir.File("archive"))) return found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.File("archive"))) {
    found.push_back(entry.path());
  }
  return found;
}

// Looks every 5 ms and gives up after three times kPatience, so a stuck door fails the test
// instead of hanging it.
bool WaitForThanks(const std::atomic<int>& thanked, int count) {
  const auto until = std::chrono::steady_clock::now() + 3 * kPatience;
  while (thanked < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Checks by conservation: whichever poll a vote fell into, the counts and voter names summed over
// the current files and all archives must come out exact.
TEST(BallotNewPoll, NoVoteIsLostWhileNewPollsBeginUnderTenVotingDoors) {
  BallotDir dir;
  std::vector<DoorRun> runs;
  for (int n = 1; n <= kDoors; ++n) {
    runs.push_back(NodeRun(dir, n, "Caller " + std::to_string(n)));
    // The votes' pauses twice as fast; the ANSI test's window keeps real time.
    runs.back().fakeTime = "@2026-01-05 10:00:00 x2";
  }
  std::atomic<int> thanked{0};
  std::vector<std::thread> doors;
  // Doors 0 to 9 vote for screens 1 to 10, one vote each. All of them share the thanked counter,
  // which paces the new polls below.
  for (int n = 0; n < kDoors; ++n)
    doors.emplace_back(VoteVisit, runs[n], n % 10 + 1, false, &thanked);
  // New polls begin while the votes come in.
  for (const int after : {2, 5, 8}) {
    ASSERT_TRUE(WaitForThanks(thanked, after)) << "only " << thanked << " votes";
    const ToolRun run = RunBallotTool({"new", dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  // The files are final only once every door has ended, so nothing is summed before this.
  for (std::thread& door : doors) door.join();
  ASSERT_EQ(thanked, kDoors);

  const std::vector<fs::path> archives = Archives(dir);
  ASSERT_EQ(archives.size(), 3u);
  int counts = SumOfCounts(dir.Read("tarvo.vot"));
  std::multiset<std::string> voters;
  // A multiset keeps duplicates, so a voter listed in two polls shows up as a difference.
  for (const std::string& line : Lines(dir.Read("voters.dat"))) voters.insert(line);
  for (const fs::path& archive : archives) {
    const std::string name = "archive/" + archive.filename().string();
    counts += SumOfCounts(dir.Read(name + "/tarvo.vot"));
    for (const std::string& line : Lines(dir.Read(name + "/voters.dat"))) voters.insert(line);
  }
  // 23 + 10 = 33. Each new poll starts from zeros, so the starting 23 move to one archive and are
  // summed once.
  EXPECT_EQ(counts, kCountsAtStart + kDoors);
  std::multiset<std::string> expected;
  for (int n = 1; n <= kDoors; ++n) expected.insert("Caller " + std::to_string(n));
  EXPECT_EQ(voters, expected) << "each voter once, in the poll that counted the vote";
}

TEST(BallotNewPoll, KeepVotersKeepsTheListAndTheNewFilesKeepTheirMode) {
  BallotDir dir;
  dir.Write("voters.dat", "Ann Lee\r\nBob Ray\r\n");
  dir.Write("tarvo.log", "Ann Lee entered door at 10:00:00 on 01-05-2026\r\n");
  // Mode 0660 has group write, which a file newly made under the common umask 022 would lack, so
  // it survives only if the tool carries it over.
  fs::permissions(dir.File("tarvo.vot"), fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::group_write);
  const ToolRun run = RunBallotTool({"new", dir.path(), "--keep-voters"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_EQ(dir.Read("tarvo.vot"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(fs::status(dir.File("tarvo.vot")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
  EXPECT_EQ(dir.Read("voters.dat"), "Ann Lee\r\nBob Ray\r\n");
  // The log is moved, not copied: its one line turns up in the archive below.
  EXPECT_FALSE(fs::exists(dir.File("tarvo.log")));
  const std::vector<fs::path> archives = Archives(dir);
  ASSERT_EQ(archives.size(), 1u);
  const std::string archive = "archive/" + archives[0].filename().string();
  EXPECT_NE(run.out.find(archive), std::string::npos) << run.out;
  EXPECT_EQ(SumOfCounts(dir.Read(archive + "/tarvo.vot")), kCountsAtStart);
  // With --keep-voters the list is in both places, the archive and the running poll.
  EXPECT_EQ(dir.Read(archive + "/voters.dat"), "Ann Lee\r\nBob Ray\r\n");
  EXPECT_EQ(Lines(dir.Read(archive + "/tarvo.log")).size(), 1u);

  // A second new poll at once gets an archive of its own, and empties the list.
  ASSERT_EQ(RunBallotTool({"new", dir.path()}).exitCode, 0);
  EXPECT_EQ(Archives(dir).size(), 2u);
  EXPECT_EQ(dir.Read("voters.dat"), "");
}

// Root's new poll on another user's folder: the new files, and the copy of
// the kept voter list, are the owner's with the old files' modes, so the
// owner's door may go on writing them.
TEST(BallotNewPoll, RootsNewPollLeavesTheFilesTheOwners) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  BallotDir dir;
  dir.Write("voters.dat", "Ann Lee\r\n");
  // The empty name stands for the folder itself.
  for (const char* name : {"", "tarvo.vot", "voters.dat"}) {
    GiveTo(name[0] == '\0' ? dir.path() : dir.File(name), owner);
  }
  // The two files get different modes, so one fixed mode for all new files could not pass.
  fs::permissions(dir.File("tarvo.vot"), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir.File("voters.dat"), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::group_write);
  const ToolRun run = RunBallotTool({"new", dir.path(), "--keep-voters"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<fs::path> archives = Archives(dir);
  ASSERT_EQ(archives.size(), 1u);
  struct Expected {
    std::string path;
    mode_t mode;
  };
  for (const Expected& e :
       {Expected{dir.File("tarvo.vot"), 0600}, Expected{dir.File("voters.dat"), 0660},
        Expected{archives[0].string() + "/voters.dat", 0660}}) {
    struct stat st;
    ASSERT_EQ(::lstat(e.path.c_str(), &st), 0) << e.path;
    EXPECT_EQ(st.st_uid, owner.uid) << e.path;
    // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits,
    // so the comparison is exact.
    EXPECT_EQ(st.st_mode & 07777, e.mode) << e.path;
  }
  EXPECT_EQ(dir.Read("archive/" + archives[0].filename().string() + "/voters.dat"), "Ann Lee\r\n");
}

TEST(BallotNewPoll, AVoteLeftHalfRecordedByADeadDoorGoesToTheOldPoll) {
  BallotDir dir;
  dir.Write("voters.dat", "");
  // The record holds the voter's name, then all ten counts as they stand with the vote added, then
  // END. The first screen goes from 3 to 4 and the others keep their starting values, so the sum
  // is 24.
  dir.Write("tarvo.pending",
            "TARVO PENDING VOTE\r\nEve "
            "Dead\r\n4\r\n0\r\n7\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\nEND\r\n");
  const ToolRun run = RunBallotTool({"new", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<fs::path> archives = Archives(dir);
  ASSERT_EQ(archives.size(), 1u);
  const std::string archive = "archive/" + archives[0].filename().string();
  // 23 + 1 = 24: the tool completes the vote before it archives, so the count and the voter's name
  // land in the same poll.
  EXPECT_EQ(SumOfCounts(dir.Read(archive + "/tarvo.vot")), kCountsAtStart + 1);
  EXPECT_EQ(Lines(dir.Read(archive + "/voters.dat")), std::vector<std::string>{"Eve Dead"});
  EXPECT_EQ(SumOfCounts(dir.Read("tarvo.vot")), 0);
  // A record left behind could be completed again, putting the old poll's counts into the new one.
  EXPECT_FALSE(fs::exists(dir.File("tarvo.pending")));
}

}  // namespace
}  // namespace tarvo::testing
