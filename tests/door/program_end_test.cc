// The one way the program ends: whatever the door's body throws comes back as
// the exit code, a fault of any kind by way of the error report with its
// detail in the error log, so that the caller of RunToProgramEnd (the
// program's main) always runs the destructors that restore the terminals.
#include "door/program_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/fault.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

struct EndCase {
  const char* name;
  std::function<void()> body;
  const char* shown;   // the report's text on the operator's screen
  const char* logged;  // the error log's line after the date and time
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ProgramEndCases : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEndCases, EveryFaultIsReportedAndTheRunEnds) {
  const EndCase& c = GetParam();
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  FakeSession fake;
  EXPECT_EQ(RunToProgramEnd(fake.session, c.body), 0);
  VtermScreen screen;
  screen.Feed(fake.console.output);
  EXPECT_NE(screen.Dump().find(c.shown), std::string::npos) << screen.Dump();
  EXPECT_NE(screen.Dump().find("Aborting......."), std::string::npos);
  const std::string log = ReadFileBytes(dir + "/SORREL.ERR");
  EXPECT_TRUE(log.starts_with("Sorrel: ERROR # ")) << log;
  EXPECT_TRUE(log.ends_with(std::string(c.logged) + "\r\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProgramEndCases,
    ::testing::Values(
        EndCase{.name = "FaultWithItsDetail",
                .body = [] { throw Fault(kFileNotFound, 302, FaultModule::kDropFile, "DOOR.SYS"); },
                .shown = "File not found",
                .logged = "  (DOOR.SYS)"},
        EndCase{.name = "OutOfMemory",
                .body = [] { throw std::bad_alloc(); },
                .shown = "Out of Memory",
                .logged = "  (std::bad_alloc)"},
        EndCase{.name = "IndexOutOfRange",
                .body = [] { throw std::out_of_range("vector::at"); },
                .shown = "Subscript out of range",
                .logged = "  (vector::at)"},
        EndCase{.name = "SystemCallError",
                .body = [] { throw std::system_error(ENOSPC, std::generic_category(), "write"); },
                .shown = "Disk Full",
                .logged = "  (write: No space left on device)"},
        EndCase{.name = "AnyOtherException",
                .body = [] { throw std::runtime_error("unexpected state"); },
                .shown = "Undefined error",
                .logged = "  (unexpected state)"},
        EndCase{.name = "NotAnException",
                .body = [] { throw 42; },
                .shown = "Undefined error",
                .logged = "  (an exception of no known type)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramEnd, ItsExitCodeComesBackAndNothingIsReported) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  FakeSession fake;
  EXPECT_EQ(
      RunToProgramEnd(fake.session,
                      [] { throw ProgramEnd{.reason = EndReason::kCallerDone, .exitCode = 3}; }),
      3);
  EXPECT_EQ(RunToProgramEnd(fake.session, [] {}), 0);
  EXPECT_EQ(fake.console.output, "");
  EXPECT_EQ(ReadFileBytes(dir + "/SORREL.ERR"), "");
}

}  // namespace
}  // namespace tarvo::testing
