// Files the door reads that are not what they should be: a FIFO or a device
// where a drop file, the configuration or a screen should be, a drop file of
// gigabytes, a screen of hundreds of megabytes. None may hang the door or
// take the machine's memory; a hang-up still ends the door at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/fault.h"
#include "door/error_report.h"
#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The most the door may hold, whatever the files' size.
constexpr long kMemoryBoundKb = 16 * 1024;

void ExpectFlatMemory(const DoorProcess& door) {
  // The sanitizer's own shadow memory says nothing about the door's.
  if (!kSanitized) {
    EXPECT_LT(door.peakKb(), kMemoryBoundKb);
  }
}

enum class Stand { kFifo, kZeroDevice, kTwoGigabytes };

struct RefusedFile {
  const char* title;
  const char* file;  // in the ballot directory
  Stand stand;
  int16_t fault;
};

std::ostream& operator<<(std::ostream& out, const RefusedFile& c) { return out << c.title; }

void Put(const BallotDir& dir, const RefusedFile& c) {
  const std::string path = dir.File(c.file);
  std::filesystem::remove(path);
  switch (c.stand) {
    case Stand::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Stand::kZeroDevice:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case Stand::kTwoGigabytes:
      std::ofstream(path) << "COM1:\r\n";
      std::filesystem::resize_file(path, uintmax_t{2} << 30);
      break;
  }
}

class RefusedFiles : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFiles, EndTheDoorAtOnceWithTheFault) {
  const RefusedFile& c = GetParam();
  BallotDir dir;
  ASSERT_NO_FATAL_FAILURE(Put(dir, c));
  const auto start = steady_clock::now();
  DoorProcess door(FastRun(dir));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_LT(steady_clock::now() - start, milliseconds(5000));
  EXPECT_NE(door.console().Dump().find(std::string(ErrorText(c.fault))), std::string::npos)
      << door.Describe();
  EXPECT_NE(dir.Read("SORREL.ERR").find("ERROR #  " + std::to_string(c.fault) + " "),
            std::string::npos)
      << dir.Read("SORREL.ERR");
  ExpectFlatMemory(door);
}

INSTANTIATE_TEST_SUITE_P(Kernel, RefusedFiles,
                         ::testing::Values(RefusedFile{.title = "FifoDropFile",
                                                       .file = "DOOR.SYS",
                                                       .stand = Stand::kFifo,
                                                       .fault = kPathFileAccessError},
                                           RefusedFile{.title = "DeviceDropFile",
                                                       .file = "DOOR.SYS",
                                                       .stand = Stand::kZeroDevice,
                                                       .fault = kPathFileAccessError},
                                           RefusedFile{.title = "TwoGigabyteDropFile",
                                                       .file = "DOOR.SYS",
                                                       .stand = Stand::kTwoGigabytes,
                                                       .fault = kOutOfStringSpace},
                                           RefusedFile{.title = "FifoConfiguration",
                                                       .file = "tarvo.cfg",
                                                       .stand = Stand::kFifo,
                                                       .fault = kPathFileAccessError},
                                           RefusedFile{.title = "FifoScreen",
                                                       .file = "tarvo1.dat",
                                                       .stand = Stand::kFifo,
                                                       .fault = kPathFileAccessError},
                                           RefusedFile{.title = "DeviceScreen",
                                                       .file = "tarvo1.dat",
                                                       .stand = Stand::kZeroDevice,
                                                       .fault = kPathFileAccessError}),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) {
                           return info.param.title;
                         });

// 500 MB on disk as a hole, with text at both ends: read and sent through.
void WriteHugeScreen(const BallotDir& dir) {
  const std::string path = dir.File("tarvo1.dat");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "THE START OF THE ART\r\n";
  std::filesystem::resize_file(path, uintmax_t{500} << 20);
  std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nTHE END OF THE ART\r\n";
}

TEST(HugeScreen, GoesOutWithMemoryFlat) {
  BallotDir dir;
  WriteHugeScreen(dir);
  DoorProcess door(FastRun(dir));
  ASSERT_TRUE(door.WaitForCaller("THE END OF THE ART", milliseconds(60000)));
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  door.HangUp();
  EXPECT_EQ(door.Exit(), 0);
  ExpectFlatMemory(door);
}

TEST(HugeScreen, AHangUpWhileItIsReadEndsTheDoorAtOnce) {
  BallotDir dir;
  WriteHugeScreen(dir);
  DoorProcess door(FastRun(dir));
  // The opening lines are read through for the whole-file marker first.
  ASSERT_TRUE(door.WaitForCaller("THE START OF THE ART", milliseconds(60000)));
  const auto lost = steady_clock::now();
  door.HangUp();
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_LT(steady_clock::now() - lost, milliseconds(1000));
  EXPECT_EQ(door.callerBytes().find("THE END OF THE ART"), std::string::npos);
}

// A full disk takes the fault's line from SORREL.ERR; the host's log gets
// it on standard error, and the caller on the same terminal never does.
TEST(UnloggedFault, GoesToStandardErrorUnlessThatIsTheCaller) {
  for (const HostLine line : {HostLine::kStdioPipes, HostLine::kStdioPty}) {
    BallotDir dir;
    std::filesystem::create_directory(dir.File("SORREL.ERR"));
    ASSERT_NO_FATAL_FAILURE(Put(
        dir,
        {.title = "", .file = "tarvo1.dat", .stand = Stand::kFifo, .fault = kPathFileAccessError}));
    DoorRun run = FastRun(dir);
    std::optional<SocketLine> none;
    GiveLine(run, line, none, -1);
    run.env = {{"DOOR_LINE", "stdio"}};
    DoorProcess door(run);
    EXPECT_EQ(door.Exit(), 0);
    const std::string told = "SORREL.ERR could not be written: Sorrel: ERROR #  75  in Line 5 ";
    if (line == HostLine::kStdioPipes) {
      EXPECT_NE(door.errorBytes().find("tarvo: " + told), std::string::npos) << door.Describe();
    }
    EXPECT_EQ(door.callerBytes().find("SORREL.ERR"), std::string::npos) << door.Describe();
  }
}

}  // namespace
}  // namespace tarvo::testing
