// DOOR.SYS on disk through GetSys and PutSys: a missing file, a name found
// whatever its case, the file replaced keeping its mode, and a folder gone
// by the time it is written back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "support/dropfile_fixture.h"

namespace tarvo {
namespace {

using testing::CrLfLines;
using testing::FakeSession;
using testing::Outcome;
using testing::RunGetSys;
using testing::RunPutSys;
using testing::WriteTempFile;

// A copy of these lines with two entries changed is also what the writer must produce, so the
// write-back test compares the whole file and not only the fields it touched.
const std::vector<std::string> kCanonical = testing::SampleDoorSysLines();

class DoorSysFilesTest : public ::testing::Test {
 protected:
  FakeSession fake;
  CallerRecord& c = fake.caller;
  std::string path;
};

TEST_F(DoorSysFilesTest, AMissingFileIsFileNotFound) {
  // The folder exists and is empty, so the fault concerns the file and not the path to it.
  Outcome outcome = RunGetSys(fake, testing::MakeTempDir() + "/DOOR.SYS");
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kFileNotFound);
}

TEST_F(DoorSysFilesTest, FindsTheFileWithoutRegardToCase) {
  path = WriteTempFile("Node1/door.sys", CrLfLines(kCanonical));
  // Cutting the known tail off leaves the temporary folder with its closing slash; the next call
  // can then spell both the subfolder and the file in another case.
  std::string dir = path.substr(0, path.size() - std::string("Node1/door.sys").size());
  ASSERT_TRUE(RunGetSys(fake, dir + "NODE1/DOOR.SYS").returned());
  EXPECT_EQ(c.UserName, "RICK GREER");
}

TEST_F(DoorSysFilesTest, WriterReplacesTheFileThatWasReadAndKeepsItsMode) {
  path = WriteTempFile("Node1/door.sys", CrLfLines(kCanonical));
  ::chmod(path.c_str(), 0604);
  std::string dir = path.substr(0, path.size() - std::string("Node1/door.sys").size());
  ASSERT_TRUE(RunGetSys(fake, dir + "NODE1/DOOR.SYS").returned());
  c.MinutesLeft = 5;
  ASSERT_TRUE(RunPutSys(fake).returned());
  std::vector<std::string> expected = kCanonical;
  // The time left is written twice: 5 minutes become 300 seconds at index 17 and 5 at index 18.
  expected[17] = "300";
  expected[18] = "5";
  // Reading through the path as first created shows that the existing file was replaced, and that
  // no second one appeared as NODE1/DOOR.SYS.
  EXPECT_EQ(ReadWholeFile(path, 1, FaultModule::kDropFile), CrLfLines(expected));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604);
  EXPECT_FALSE(StatusOf(ResolveReadPath(dir + "NODE1/DOOR.SYS.tmp")).has_value());
}

TEST_F(DoorSysFilesTest, AWriteIntoAVanishedFolderFaults) {
  ASSERT_TRUE(RunGetSys(fake, WriteTempFile("DOOR.SYS", CrLfLines(kCanonical))).returned());
  // Only the path used for opening is changed, after a good read, so the fault can come from the
  // write alone.
  c.DropFileOpenPath = "/nonexistent-tarvo/DOOR.SYS";
  Outcome outcome = RunPutSys(fake);
  ASSERT_TRUE(outcome.faulted());
  EXPECT_EQ(outcome.faultNumber, kPathNotFound);
}

}  // namespace
}  // namespace tarvo
