// A vote left half-recorded by a door that died, at each point where it can
// die, is completed by the next holder of the ballot lock, exactly once.
#include "ballot/ballot_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ballot/ballot_files.h"
#include "base/fault.h"
#include "base/text.h"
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

// Anyone else who can write the folder could plant a record, or point the
// files it changes elsewhere: such a record is set aside, never applied, and
// the holder goes on.
struct PlantedCase {
  const char* title;
  const char* link;     // the file that is a link to a file outside, or none
  bool otherOwner;      // the record belongs to another user (needs root)
  const char* because;  // in what the holder is told
};

TEST(PlantedVotes, AreSetAsideAndNeverApplied) {
  const PlantedCase cases[] = {
      {.title = "counts",
       .link = "tarvo.vot",
       .otherOwner = false,
       .because = "tarvo.vot is a symbolic link"},
      {.title = "voters",
       .link = "voters.dat",
       .otherOwner = false,
       .because = "voters.dat is a symbolic link"},
      {.title = "record",
       .link = "tarvo.pending",
       .otherOwner = false,
       .because = "tarvo.pending is a symbolic link"},
      {.title = "owner",
       .link = nullptr,
       .otherOwner = true,
       .because = "neither the folder's owner"},
  };
  const std::string record = PendingVoteText({.voterLine = "EVE", .tallyText = kAfter});
  for (const PlantedCase& c : cases) {
    if (c.otherOwner && ::geteuid() != 0) continue;  // giving a file away takes root
    const std::string outside = WriteFile(MakeTempDir(), "outside", record);
    const std::string dir = MakeTempDir();
    ScopedChdir cd(dir);
    WriteFile(".", "tarvo.vot", kBefore);
    WriteFile(".", "voters.dat", "ANN LEE\r\n");
    WriteFile(".", "tarvo.pending", record);
    if (c.link != nullptr) {
      std::filesystem::remove(c.link);
      std::filesystem::create_symlink(outside, c.link);
    }
    if (c.otherOwner) {
      ASSERT_EQ(::lchown("tarvo.pending", 4242, 4242), 0);
    }
    std::vector<std::string> told;
    {
      BallotLock lock([&told](const std::string& why) { told.push_back(why); });
    }
    ASSERT_EQ(told.size(), 1u) << c.title;
    EXPECT_NE(told[0].find(c.because), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("set aside as tarvo.pending.refused"), std::string::npos) << told[0];
    EXPECT_FALSE(std::filesystem::exists("tarvo.pending")) << c.title;
    EXPECT_TRUE(std::filesystem::exists("tarvo.pending.refused")) << c.title;
    EXPECT_EQ(ReadFileBytes(outside), record) << c.title;
    for (const char* name : {"tarvo.vot", "voters.dat"}) {
      if (c.link != nullptr && std::string(c.link) == name) continue;
      EXPECT_EQ(ReadFileBytes(name), name == std::string("tarvo.vot") ? kBefore : "ANN LEE\r\n")
          << c.title;
    }
  }
}

TEST_F(PendingVotes, ARecordSetAsideNeverTakesTheNameOfAnEarlierOne) {
  WriteFile(".", "tarvo.vot", kBefore);
  std::filesystem::create_symlink("/dev/null", "voters.dat");
  std::vector<std::string> told;
  for (int n = 0; n < 2; ++n) {
    WriteFile(".", "tarvo.pending", PendingVoteText({.voterLine = "EVE", .tallyText = kAfter}));
    BallotLock lock([&told](const std::string& why) { told.push_back(why); });
  }
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists("tarvo.pending.refused"));
  EXPECT_TRUE(std::filesystem::exists("tarvo.pending.refused-2"));
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kBefore);
}

TEST_F(PendingVotes, ARecordedVoteLeavesNoRecord) {
  WriteFile(".", "tarvo.vot", kBefore);
  {
    BallotLock lock;
    lock.Record({.voterLine = BlankControls("BOB\nBROWN"), .tallyText = kAfter});
  }
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), kAfter);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "BOB BROWN\r\n");
  EXPECT_FALSE(std::filesystem::exists("tarvo.pending"));
}

}  // namespace
}  // namespace tarvo
