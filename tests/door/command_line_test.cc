// The command line's configuration path and interrupt line.
#include "door/command_line.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace tarvo {
namespace {

// Runs a table of command lines through ConfigurationPath and IrqFromCommandLine and compares both
// results with the row. The fixture sets IRQ to 7 ahead of each row, so a switch that names the
// variable has a known value to find. A separate test covers the unset variable.
struct CommandLineCase {
  const char* commandLine;
  const char* path;
  int irq;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  // gtest builds a new fixture for each row, so IRQ is 7 before the body runs; "CONFIG.CFG" still
  // expects 0, as the switch must name the variable.
  testing::ScopedEnv irq_{"IRQ", "7"};
};

TEST_P(CommandLineTest, PathAndInterruptLine) {
  const CommandLineCase& c = GetParam();
  EXPECT_EQ(ConfigurationPath(c.commandLine), c.path);
  EXPECT_EQ(IrqFromCommandLine(c.commandLine), c.irq);
}

// One digit is read, so "/52" gives 5, and a switch without a digit gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{"CONFIG.CFG", "CONFIG.CFG", 0},
                      CommandLineCase{"CONFIG.CFG /3", "CONFIG.CFG", 3},
                      CommandLineCase{"C:\\DOORS\\DOOR.CFG /5", "C:\\DOORS\\DOOR.CFG", 5},
                      CommandLineCase{"CONFIG.CFG /%IRQ%", "CONFIG.CFG", 7},
                      CommandLineCase{"CONFIG.CFG /%irq%", "CONFIG.CFG", 7},
                      CommandLineCase{"CONFIG.CFG /", "CONFIG.CFG", 0},
                      CommandLineCase{"CONFIG.CFG /x", "CONFIG.CFG", 0},
                      CommandLineCase{"CONFIG.CFG /52", "CONFIG.CFG", 5},
                      CommandLineCase{"CONFIG.CFG GTUSER.BBS", "CONFIG.CFG", 0},
                      // Host paths: the "/" of the path is no switch.
                      CommandLineCase{"/5doors/door.cfg", "/5doors/door.cfg", 0},
                      CommandLineCase{"/etc/tarvo/door.cfg /4", "/etc/tarvo/door.cfg", 4},
                      CommandLineCase{"  door.cfg   /2 ", "door.cfg", 2},
                      CommandLineCase{"", "", 0}, CommandLineCase{"   ", "", 0}));

TEST(CommandLine, IrqFromAnUnsetVariableIsZero) {
  // A plain TEST has no fixture, so the 7 is not set here.
  testing::ScopedEnv irq("IRQ", nullptr);
  EXPECT_EQ(IrqFromCommandLine("CONFIG.CFG /%IRQ%"), 0);
}

}  // namespace
}  // namespace tarvo
