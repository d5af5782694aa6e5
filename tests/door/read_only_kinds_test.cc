// The kinds never written back (CHAIN.TXT, GTUSER.BBS, DOOR32.SYS): a run
// that reads one and ends leaves the very same file (not replaced) with the
// same bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/files.h"
#include "support/dropfile_fixture.h"

namespace tarvo {
namespace {

using testing::CrLfLines;
using testing::FakeSession;
using testing::Outcome;

struct ReadOnlyCase {
  // The name serves as the file's name on disk and, by way of DropFileTestName, as the test's
  // name, since googletest allows no dot there.
  const char* name;
  std::string bytes;
};

class ReadOnlyKinds : public ::testing::TestWithParam<ReadOnlyCase> {};

// Comparing bytes alone would not notice a file that was written anew with equal contents and
// renamed into place. The inode number taken before the read and after PutSys shows that too.
TEST_P(ReadOnlyKinds, ARunLeavesTheFileUntouched) {
  const ReadOnlyCase& tc = GetParam();
  FakeSession fake;
  const std::string path = testing::WriteTempFile(tc.name, tc.bytes);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The read has to succeed first, because PutSys works from the session that GetSys filled. A
  // fault here would otherwise look like a file correctly left alone.
  Outcome read = testing::RunGetSys(fake, path);
  ASSERT_TRUE(read.returned()) << read.faultDetail << read.console;
  // The time left is changed between the read and the exit, so a writer that did run would have a
  // new figure to put in the file and the bytes would differ.
  fake.caller.MinutesLeft = 1;
  Outcome written = testing::RunPutSys(fake);
  ASSERT_TRUE(written.returned()) << written.faultDetail << written.console;
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << tc.name << " was replaced";
  EXPECT_EQ(ReadWholeFile(path, 1, FaultModule::kDropFile), tc.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadOnlyKinds,
    ::testing::Values(
        ReadOnlyCase{.name = "CHAIN.TXT",
                     .bytes = CrLfLines({"31",   "ALIAS",    "REAL NAME",  "",           "19",
                                         "M",    "100.00",   "12/18/90",   "80",         "23",
                                         "90",   "0",        "0",          "1",          "1",
                                         "1830", "C:\\GF\\", "C:\\DATA\\", "910113.LOG", "2400",
                                         "1",    "BBS",      "Sysop",      "81497",      "440",
                                         "5",    "6",        "7",          "8"})},
        ReadOnlyCase{.name = "GTUSER.BBS",
                     .bytes = "A John Smith x 19200,2400 ANSI 01/01/95 60 45 x 09:50\r\n"},
        ReadOnlyCase{.name = "door32.sys",
                     .bytes = CrLfLines({"2", "8", "38400", "Mystic 1.12 A48", "7", "Mason Green",
                                         "mag", "10", "44", "1", "3"})}),
    [](const auto& info) { return testing::DropFileTestName(info.param.name); });

}  // namespace
}  // namespace tarvo
