// The door's own lines that land where the caller's screen already holds
// text (the farewell, the shell's notice, the apology for a vote not
// counted) are written on a line of their own: nothing of the old text
// stays beside them, on either screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ballot/missing_ballot.h"
#include "display/print_at.h"
#include "door/exit_door.h"
#include "door/input_fixture.h"
#include "support/dropfile_fixture.h"

namespace tarvo::testing {
namespace {

struct CleanLineCase {
  std::string_view name;
  std::vector<std::string_view> lines;  // the door's lines, as shown
  std::function<void(FakeSession&)> say;
  bool operatorSees = true;  // false: the operator's screen is given to the shell
  friend void PrintTo(const CleanLineCase& c, std::ostream* os) { *os << c.name; }
};

class CleanLine : public InputTest, public ::testing::WithParamInterface<CleanLineCase> {};

// The row that shows text, or 0.
int RowWith(const VtermScreen& screen, std::string_view text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

TEST_P(CleanLine, StandsAloneOnItsRow) {
  const ScopedChdir inTemp(MakeTempDir());
  // A screen full of old text, the cursor on a field in the middle of it.
  for (int row = 1; row <= 23; ++row) PrintAt(s, std::string(79, '#'), {.row = row, .col = 1});
  PrintAt(s, "", {.row = 18, .col = 48});
  RunCaught(fake, [&] { GetParam().say(fake); });
  std::vector<std::unique_ptr<VtermScreen>> screens;
  screens.push_back(CallerScreen());
  if (GetParam().operatorSees) screens.push_back(OperatorScreen());
  for (const auto& screen : screens) {
    for (const std::string_view line : GetParam().lines) {
      const int row = RowWith(*screen, line);
      ASSERT_NE(row, 0) << line << " in\n" << screen->Dump();
      EXPECT_EQ(screen->RowText(row).find('#'), std::string::npos) << screen->Dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    DoorLines, CleanLine,
    ::testing::Values(
        CleanLineCase{.name = "Farewell",
                      .lines = {"Thank you for using Tarvo", "Please wait while My BBS reloads."},
                      .say =
                          [](FakeSession& fake) {
                            ExitDoor(fake.session, Farewell::kSay, EndReason::kOperatorExit);
                          }},
        CleanLineCase{.name = "ShellNotice",
                      .lines = {"Sysop has exited to DOS ..."},
                      .say =
                          [](FakeSession& fake) {
                            // The shell's return clears the screen; one that
                            // cannot start leaves the notice showing.
                            fake.console.shellWorks = false;
                            fake.console.PressExtended(kScanF5);
                            DoorInput(fake.session, {.fg = 10});
                          },
                      .operatorSees = false},
        CleanLineCase{.name = "UncountedVote",
                      .lines = {"Sorry, your vote could not be recorded."},
                      .say =
                          [](FakeSession& fake) {
                            RefuseUncountedVote(fake.session,
                                                Fault(kPermissionDenied, 1, FaultModule::kKernel,
                                                      "cannot open tarvo.vot"));
                          }}),
    [](const ::testing::TestParamInfo<CleanLineCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tarvo::testing
