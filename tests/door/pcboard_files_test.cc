// The PCBoard kinds at run time: their files found on disk without regard to
// case, PCBDAT taken from the environment, a refusal shown on the operator's
// screen, and both files written back to disk.
#include <gtest/gtest.h>

#include <fstream>

#include "door/pcboard_node.h"
#include "support/dropfile_fixture.h"
#include "support/scoped_env.h"

namespace tarvo::testing {
namespace {

// Runs the door's read and write of the drop file against a node folder on disk. Each test changes
// the folder first, then checks the outcome, the record or the bytes left in the files.
class PcboardFilesTest : public ::testing::Test {
 protected:
  Outcome Read(const std::string& name) { return RunGetSys(fake, node.Path(name)); }
  Outcome Write() { return RunPutSys(fake); }

  // Declared first so that PCBDAT is out of the environment before the other members are built; a
  // value from the machine running the tests would otherwise point to another configuration.
  ScopedEnv noPcbdat{"PCBDAT", nullptr};
  PcboardNode node;
  FakeSession fake;
  // A read-only view for the checks; tests that change the record do so through fake.caller.
  const CallerRecord& c = fake.caller;
};

// Both ways in must behave alike, as reading USERS.SYS also takes in the PCBOARD.SYS beside it.
// The end is a normal one, exit code 0 with nothing on the console.
TEST_F(PcboardFilesTest, BlankConnectSpeedEndsSilently) {
  std::string record = SamplePcboardSys();
  SetText(record, 18, "     ");
  node.Write("PCBOARD.SYS", record);
  node.Write("USERS.SYS", SampleUsersSys());
  for (const char* file : {"PCBOARD.SYS", "USERS.SYS"}) {
    SCOPED_TRACE(file);
    Outcome outcome = Read(file);
    EXPECT_TRUE(outcome.programEnded());
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.console, "");
  }
}

TEST_F(PcboardFilesTest, FileShorterThanTheRecordIsRefused) {
  node.Write("PCBOARD.SYS", SamplePcboardSys().substr(0, 127));
  Outcome outcome = Read("PCBOARD.SYS");
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.console.find('\a'), std::string::npos);
  EXPECT_NE(outcome.console.find("Error reading " + c.DropFilePath + "\r\n"), std::string::npos);
  // The refused file is left as it was, neither padded nor rewritten.
  EXPECT_EQ(node.Read("PCBOARD.SYS").size(), 127u);
}

// The file at fault is the companion, so the message names PCBOARD.SYS and not the USERS.SYS that
// was asked for.
TEST_F(PcboardFilesTest, ShortPcboardSysBesideUsersSysIsRefusedByName) {
  node.Write("PCBOARD.SYS", SamplePcboardSys().substr(0, 100));
  node.Write("USERS.SYS", SampleUsersSys());
  Outcome outcome = Read("USERS.SYS");
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_NE(outcome.console.find('\a'), std::string::npos);
  EXPECT_NE(outcome.console.find("Error reading PCBOARD.SYS\r\n"), std::string::npos);
}

// The detail must carry the full path of the missing users file, not that of the drop file being
// read.
TEST_F(PcboardFilesTest, AMissingFileIsFault53NamingIt) {
  std::remove(node.Path("USERS").c_str());
  Outcome outcome = Read("PCBOARD.SYS");
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kFileNotFound);
  EXPECT_NE(outcome.faultDetail.find(node.Path("USERS")), std::string::npos) << outcome.faultDetail;
}

TEST_F(PcboardFilesTest, PcbdatNamesTheConfigurationWhateverThePath) {
  PcboardNode other;
  other.Write("PCBOARD.DAT", PcboardDat(other.Path("USERS")));
  // With the node's own configuration gone, the read can succeed only through PCBDAT, and the
  // users path must then lead into the other folder.
  std::remove(node.Path("PCBOARD.DAT").c_str());
  const std::string datPath = other.Path("PCBOARD.DAT");
  ScopedEnv pcbdat("PCBDAT", datPath.c_str());
  ASSERT_TRUE(Read("PCBOARD.SYS").returned());
  EXPECT_EQ(c.UsersFilePath, other.Path("USERS"));
}

TEST_F(PcboardFilesTest, CompanionFilesAreFoundWithoutRegardToCase) {
  std::rename(node.Path("PCBOARD.DAT").c_str(), node.Path("pcboard.dat").c_str());
  std::rename(node.Path("PCBOARD.SYS").c_str(), node.Path("pcboard.sys").c_str());
  ASSERT_TRUE(Read("PCBOARD.SYS").returned());
  EXPECT_EQ(c.City, "SPRINGFIELD, IL");
  fake.caller.MinutesLeft = 17;
  EXPECT_TRUE(Write().returned());
  // The write must go to the lower-case file that was found, not create a second one under the
  // upper-case name.
  EXPECT_FALSE(std::ifstream(node.Path("PCBOARD.SYS")).good());
  std::string expected = SamplePcboardSys();
  // Minutes left are the one change expected: 17 as two bytes, low byte first, at offset 109.
  SetLe(expected, 109, 17, 2);
  EXPECT_EQ(node.Read("pcboard.sys"), expected);
}

TEST_F(PcboardFilesTest, UsersSysCompanionsComeFromTheSameFolderWithoutRegardToCase) {
  // The drop file itself is in lower case here while the read asks for USERS.SYS, so it too is
  // found regardless of case.
  node.Write("users.sys", SampleUsersSys());
  std::rename(node.Path("PCBOARD.SYS").c_str(), node.Path("pcboard.sys").c_str());
  std::rename(node.Path("PCBOARD.DAT").c_str(), node.Path("Pcboard.Dat").c_str());
  ASSERT_TRUE(Read("USERS.SYS").returned());
  // With as many minutes left as were read in, pcboard.sys must come back byte for byte, and only
  // users.sys shows the update.
  fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
  fake.caller.MinutesUsed = 12;
  fake.clock.SetTimeOfDay(14, 7, 59);
  ASSERT_TRUE(Write().returned());
  EXPECT_EQ(node.Read("pcboard.sys"), SamplePcboardSys());
  EXPECT_EQ(node.Read("users.sys"), MarkedUpdated(SampleUsersSys()));
}

}  // namespace
}  // namespace tarvo::testing
