// A whole call with nothing but what a package installs: the door, the
// ballot tool and the example ballot unpacked under TARVO_INSTALLED_ROOT (the
// package test unpacks the .deb there and sets it; without it there is no
// package to run, and the test is skipped).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/ballot_tool_run.h"
#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

TEST(InstalledPackage, ACallerVotesAndLeavesWithTheDropFileWrittenBack) {
  if (InstalledRoot().empty()) GTEST_SKIP() << "TARVO_INSTALLED_ROOT names no unpacked package";
  const ToolRun check = RunBallotTool({"check", ExamplesPath() + "/ballot"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  BallotDir dir;  // the installed example ballot, with the harness's tally
  DoorRun run = dir.Run();
  ASSERT_EQ(run.exe, InstalledRoot() + "/usr/bin/tarvo");
  // Real speed from the start of a minute: the minutes left stay as they were.
  run.fakeTime = "@2026-01-05 10:00:00";
  std::optional<SocketLine> none;
  GiveLine(run, HostLine::kStdioPty, none, -1);
  run.env = {{"DOOR_LINE", "stdio"}};
  const int64_t firstMinute = WallMinute();
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  EXPECT_TRUE(door.WaitForCaller("Please wait while The Test BBS reloads."));
  ExpectTheVoteKept(dir);
  ExpectAnHoursCallWrittenBack(dir, firstMinute);

  const ToolRun results = RunBallotTool({"results", dir.path(), "--json"}, "C");
  EXPECT_EQ(results.exitCode, 0) << results.err;
  EXPECT_NE(results.out.find("{\"screen\": 3, \"description\": \"Pine forest\", \"votes\": 8,"),
            std::string::npos)
      << results.out;
}

}  // namespace
}  // namespace tarvo::testing
