// A vote left half-recorded by a door that died, at each point where it can
// die, is completed by the next holder of the ballot lock, exactly once.
#include "ballot/ballot_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ballot/ballot_files.h"
#include "base/fault.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo {
namespace {

using testing::MakeTempDir;
using testing::ReadFileBytes;
using testing::ScopedChdir;
using testing::WriteFile;

// Ten counts, one per line: screen 1 holds Ann Lee's vote. In kAfter Bob Brown's vote for screen 2
// is added, and that is the only difference.
constexpr const char* kBefore = "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
constexpr const char* kAfter = "1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

struct DeathCase {
  const char* title;
  const char* tallies;  // tarvo.vot as the dead door left it
  const char* voters;   // voters.dat as the dead door left it
};

std::ostream& operator<<(std::ostream& out, const DeathCase& c) { return out << c.title; }

// TestWithParam is also a plain test fixture, so the TEST_F tests below can share its directory.
// They have no parameter and must not call GetParam.
class PendingVotes : public ::testing::TestWithParam<DeathCase> {
 protected:
  std::string dir_ = MakeTempDir();
  ScopedChdir cd_{dir_};
};

TEST_P(PendingVotes, AreCompletedByTheNextHolderOfTheLock) {
  const DeathCase& c = GetParam();
  WriteFile(".", "tarvo.vot", c.tallies);
  WriteFile(".", "voters.dat", c.voters);
  // The record holds the complete new tally text, not "add one to screen 2". Writing it over
  // counts that were already replaced therefore changes nothing, which is what lets a repeat count
  // the vote once.
  WriteFile(".", "tarvo.pending", PendingVoteText({.voterLine = "BOB BROWN", .tallyText = kAfter}));
  // Temporary files of dead doors, and files that only look alike.
  for (const char* name : {"tarvo.vot.tmp4242-0", "TARVO.PENDING.tmp17-3", "voters.dat.tmp9-12",
                           "tarvo.vot.tmpx-1", "tarvo.vot.bak"}) {
    WriteFile(".", name, "x");
  }
  { BallotLock lock; }
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kAfter);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "ANN LEE\r\nBOB BROWN\r\n");
  EXPECT_FALSE(std::filesystem::exists("tarvo.pending"));
  // The names removed end in tmp, a number, a dash and a number, in either case. "tmpx-1" lacks
  // the first number and ".bak" has no such ending, so both stay.
  for (const char* gone : {"tarvo.vot.tmp4242-0", "TARVO.PENDING.tmp17-3", "voters.dat.tmp9-12"}) {
    EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
  }
  EXPECT_TRUE(std::filesystem::exists("tarvo.vot.tmpx-1"));
  EXPECT_TRUE(std::filesystem::exists("tarvo.vot.bak"));

  { BallotLock again; }
  // With the record gone, a second holder has nothing to complete and leaves both files as they
  // were.
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kAfter);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "ANN LEE\r\nBOB BROWN\r\n");
}

// The cases follow the order of the writes: record, counts, voter line. In the third the name is
// already listed and must not be added again. In the last, a plain append would run the names
// together as "ANN LEEBOB BROWN", so the missing line end has to be supplied first.
INSTANTIATE_TEST_SUITE_P(
    Ballot, PendingVotes,
    ::testing::Values(
        DeathCase{.title = "record written", .tallies = kBefore, .voters = "ANN LEE\r\n"},
        DeathCase{.title = "counts replaced", .tallies = kAfter, .voters = "ANN LEE\r\n"},
        DeathCase{
            .title = "voter line written", .tallies = kAfter, .voters = "ANN LEE\r\nBOB BROWN\r\n"},
        // The machine went down in the middle of an earlier append.
        DeathCase{
            .title = "list without its last line end", .tallies = kBefore, .voters = "ANN LEE"}),
    [](const ::testing::TestParamInfo<DeathCase>& info) {
      std::string name = info.param.title;
      // GoogleTest does not allow spaces in test names, so "record written" becomes
      // "record_written".
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(PendingVotes, ADamagedRecordIsAFaultAndIsKept) {
  WriteFile(".", "tarvo.vot", kBefore);
  // The record breaks off after one count of ten.
  const std::string damaged = "TARVO PENDING VOTE\r\nBOB BROWN\r\n1\r\n";
  WriteFile(".", "tarvo.pending", damaged);
  try {
    BallotLock lock;
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.number(), kInputPastEnd);
    EXPECT_NE(fault.detail().find("tarvo.pending"), std::string::npos) << fault.detail();
  }
  // Neither file may change: the counts are not replaced from a partial record, and the record
  // stays on disk.
  EXPECT_EQ(ReadFileBytes("tarvo.pending"), damaged);
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kBefore);
}

TEST_F(PendingVotes, ARecordedVoteLeavesNoRecord) {
  WriteFile(".", "tarvo.vot", kBefore);
  {
    BallotLock lock;
    // VoterLine turns the line feed into a space, so the name takes one line. No voters.dat exists
    // yet, so recording also has to create it.
    lock.Record({.voterLine = VoterLine("BOB\nBROWN"), .tallyText = kAfter});
  }
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kAfter);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "BOB BROWN\r\n");
  EXPECT_FALSE(std::filesystem::exists("tarvo.pending"));
}

}  // namespace
}  // namespace tarvo
