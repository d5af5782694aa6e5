// What a sysop copies from the installed examples: a ballot nobody has voted
// in yet, with no node's files among it, and a configuration that needs only
// the node's own values.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ballot/ballot_files.h"
#include "door/configuration.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

const std::string kExamples = TARVO_SOURCE_DIR "/examples";

TEST(ShippedExamples, TheBallotIsAPollWithNoVotes) {
  ScopedChdir cd(kExamples + "/ballot");
  FakeSession fake;
  Ballot ballot = LoadBallot(fake.session);
  for (const std::string& count : ballot.tallyText) EXPECT_EQ(count, "0   ");
  EXPECT_EQ(ReadFileBytes("voters.dat"), "");

  // The ballot's own files and nothing else: no drop file, log or lock.
  std::set<std::string> ballotFiles{"tarvo.lst",  "tarvo.vot",  "voters.dat",
                                    "tarvo1.dat", "tarvo2.dat", "tarvo3.dat"};
  ballotFiles.insert(ballot.screenFile.begin(), ballot.screenFile.end());
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_TRUE(ballotFiles.contains(entry.path().filename().string())) << entry.path();
  }
}

TEST(ShippedExamples, TheConfigurationIsReadyToCopy) {
  FakeSession fake;
  ReadConfiguration(fake.session, kExamples + "/tarvo.cfg");
  EXPECT_EQ(fake.caller.DropFilePath, "/BBS/NODE1/DOOR.SYS");
  EXPECT_EQ(fake.caller.BbsName, "My BBS");
}

}  // namespace
}  // namespace tarvo::testing
