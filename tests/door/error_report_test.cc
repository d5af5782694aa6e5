// The fault report: error names, the SORREL.ERR line with its signed fields and
// spelt-out detail, and where the line goes when the log cannot be written.
#include "door/error_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/fault.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeClock;
using testing::FakeConsole;
using testing::MakeTempDir;
using testing::ScopedChdir;
using testing::VtermScreen;

// Runs the report and returns the exit code it ended the program with.
int Report(Console& console, Clock& clock, int16_t number, int16_t location,
           std::ostream* lastResort = nullptr) {
  try {
    ErrorReport(console, clock, number, location, {}, lastResort);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  ADD_FAILURE() << "ErrorReport returned";
  return -1;
}

TEST(ErrorText, TableAndUnknownNumbers) {
  EXPECT_EQ(ErrorText(5), "Illegal Function Call");
  EXPECT_EQ(ErrorText(53), "File not found");
  EXPECT_EQ(ErrorText(75), "Path/File access error");
  EXPECT_EQ(ErrorText(76), "Path not found");
  EXPECT_EQ(ErrorText(12), "Undefined error");
  EXPECT_EQ(ErrorText(0), "Undefined error");
  EXPECT_EQ(ErrorText(-53), "Undefined error");
}

TEST(LogFault, SignedFieldsDateTimeAndDetail) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  FakeClock clock;
  clock.Set(1995, 7, 3, 14, 5, 9);
  EXPECT_TRUE(LogFault(clock, 5, 0));
  EXPECT_TRUE(LogFault(clock, 53, 0, "tarvo.lst"));
  clock.Set(2024, 12, 31, 0, 0, 0);
  EXPECT_TRUE(LogFault(clock, -1, -32768));
  EXPECT_EQ(testing::ReadFileBytes(dir + "/SORREL.ERR"),
            "Sorrel: ERROR #  5  in Line 0  ON 07-03-1995 AT 14:05:09\r\n"
            "Sorrel: ERROR #  53  in Line 0  ON 07-03-1995 AT 14:05:09  (tarvo.lst)\r\n"
            "Sorrel: ERROR # -1  in Line-32768  ON 12-31-2024 AT 00:00:00\r\n");
}

// A detail may carry a drop file's bytes; whoever reads the log on a
// terminal gets them spelt out.
TEST(LogFault, ControlBytesOfTheDetailAreSpeltOut) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  FakeClock clock;
  EXPECT_TRUE(LogFault(clock, 53, 0, "C:\\PCB\\EVE\x1b]0;x\a\x9b"));
  EXPECT_NE(
      testing::ReadFileBytes(dir + "/SORREL.ERR").find("  (C:\\PCB\\EVE\\x1b]0;x\\x07\\x9b)\r\n"),
      std::string::npos);
}

TEST(ErrorReport, ShowsTheTextAndAppendsOneLinePerFault) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  FakeClock clock;
  clock.Set(1995, 7, 3, 14, 5, 9);
  FakeConsole console;

  EXPECT_EQ(Report(console, clock, 53, 20), 0);
  VtermScreen screen;
  screen.Feed(console.output);
  EXPECT_EQ(screen.Text(2, 1, 15), "File not found ");
  EXPECT_EQ(screen.Text(3, 1, 17), "  Aborting.......");
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.bells(), 2);
  const VtermScreen::Cell text = screen.CellAt(2, 1);
  EXPECT_EQ(text.fg, 12);
  EXPECT_TRUE(text.blink);
  const VtermScreen::Cell aborting = screen.CellAt(3, 3);
  EXPECT_EQ(aborting.fg, 15);
  EXPECT_FALSE(aborting.blink);

  clock.Set(1995, 7, 3, 14, 6, 0);
  EXPECT_EQ(Report(console, clock, 12, 0), 0);
  EXPECT_EQ(testing::ReadFileBytes(dir + "/SORREL.ERR"),
            "Sorrel: ERROR #  53  in Line 20  ON 07-03-1995 AT 14:05:09\r\n"
            "Sorrel: ERROR #  12  in Line 0  ON 07-03-1995 AT 14:06:00\r\n");
  EXPECT_NE(console.output.find("Undefined error"), std::string::npos);
}

TEST(ErrorReport, EndsTheProgramWhenTheLogCannotBeWritten) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  ASSERT_EQ(mkdir("SORREL.ERR", 0700), 0);  // a directory where the log should be
  FakeClock clock;
  FakeConsole console;
  EXPECT_FALSE(LogFault(clock, 61, 3));
  EXPECT_EQ(Report(console, clock, 61, 3), 0);
  EXPECT_NE(console.output.find("Disk Full"), std::string::npos);
}

// A full disk must not swallow the fault: the operator is told on the console
// and the host's log gets it on standard error.
TEST(ErrorReport, AFaultTheLogCannotTakeIsToldElsewhere) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  ASSERT_EQ(mkdir("SORREL.ERR", 0700), 0);
  FakeClock clock;
  clock.Set(1995, 7, 3, 14, 5, 9);
  FakeConsole console;
  std::ostringstream errors;
  EXPECT_EQ(Report(console, clock, 61, 3, &errors), 0);
  const std::string line = "Sorrel: ERROR #  61  in Line 3  ON 07-03-1995 AT 14:05:09";
  EXPECT_NE(console.output.find("SORREL.ERR could not be written: " + line), std::string::npos)
      << console.output;
  EXPECT_EQ(errors.str(), "tarvo: SORREL.ERR could not be written: " + line + " (Disk Full)\n");

  std::ostringstream unused;
  ASSERT_EQ(rmdir("SORREL.ERR"), 0);
  EXPECT_EQ(Report(console, clock, 61, 3, &unused), 0);
  EXPECT_EQ(unused.str(), "") << "standard error while the log takes the fault";
}

// The detail may hold a drop file's bytes: standard error is read on a
// terminal too, so it gets the detail spelt out, as the log would have.
TEST(ErrorReport, ADetailToldElsewhereIsSpeltOut) {
  const std::string dir = MakeTempDir();
  ScopedChdir in(dir);
  ASSERT_EQ(mkdir("SORREL.ERR", 0700), 0);
  FakeClock clock;
  FakeConsole console;
  std::ostringstream errors;
  EXPECT_FALSE(LogFaultOrTell(console, clock, 62, 303, "DOOR.SYS \x1b]52;c;x\x07", &errors));
  EXPECT_EQ(errors.str().find('\x1b'), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("(DOOR.SYS \\x1b]52;c;x\\x07)"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace tarvo
