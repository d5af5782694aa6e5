// The run up to the menu: the program's identity, the ANSI and colour
// questions that can send the caller back, and a hang-up on the way.
#include "ballot/program_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/door_setup.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// A ballot directory with its configuration and DOOR.SYS, entered for the run.
class ProgramStart : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ must stay ahead of cd_, which needs the path
  // to enter.
  ProgramStart() : dir_(MakeTempDir()), cd_(dir_) {
    // The list is a count, ten screen file names, then ten descriptions, so both loops must run as
    // far as the 10 on the first line says.
    std::string list = "10\r\n";
    for (int i = 1; i <= 10; ++i) list += "s" + std::to_string(i) + ".ans\r\n";
    for (int i = 1; i <= 10; ++i) list += "Screen " + std::to_string(i) + "\r\n";
    WriteFile(dir_, "tarvo.lst", list);
    WriteFile(dir_, "tarvo.vot", CrLfLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    WriteFile(dir_, "voters.dat", "");
    // Each screen gets its own wording, so a test can tell from the output alone how far the run
    // came.
    WriteFile(dir_, "tarvo1.dat", "FIRST OPENING\r\n");
    WriteFile(dir_, "tarvo2.dat", "MENU BACKDROP\r\n");
    WriteFile(dir_, "tarvo3.dat", "SECOND OPENING\r\n");
  }

  // The door on a local port (the operator is the caller) or on COM1.
  void Configure(bool local, const std::string& graphics = "GR") {
    DoorSysSetup caller;
    caller.port = local ? "COM0:" : "COM1:";
    caller.graphics = graphics;
    fake_.session.commandLine = WriteDoorSetup(dir_, caller);
  }

  // RunCaught turns the way the program ends into an Outcome, so the test goes on afterwards and
  // can look at the fakes and the files left in dir_.
  Outcome Run() {
    return RunCaught(fake_, [&] { RunTarvo(fake_.session); });
  }

  bool CallerSaw(std::string_view text) const {
    return fake_.line.sent.find(text) != std::string::npos;
  }
  bool OperatorSaw(std::string_view text) const {
    return fake_.console.output.find(text) != std::string::npos;
  }
  // The fixture writes no log itself, so a file found here was made by the run.
  bool Logged() const { return std::filesystem::exists(dir_ + "/tarvo.log"); }
  // Index 18 is the nineteenth line of DOOR.SYS; at() throws on a shorter file, which fails the
  // test instead of reading past the end.
  std::string MinutesWrittenBack() const { return ReadCrLfLines(dir_ + "/DOOR.SYS").at(18); }

  std::string dir_;
  ScopedChdir cd_;
  FakeSession fake_;
};

// Configure is not called, so the run stops at the missing configuration path. Title, version and
// timeout must be in place even then.
TEST_F(ProgramStart, IdentityIsSetBeforeTheDoorStarts) {
  Outcome outcome = Run();  // no configuration path
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(fake_.caller.ProgramTitle, "Tarvo");
  EXPECT_EQ(fake_.caller.VersionText, " v2.1");
  EXPECT_EQ(fake_.session.keyboardTimeout, 240);
  EXPECT_TRUE(OperatorSaw("No Configuration file has been specified!"));
}

TEST_F(ProgramStart, CallerWithoutAnsiIsSentBack) {
  Configure(false);
  const int64_t start = fake_.clock.SteadyMs();
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCallerDone);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(
      CallerSaw("This Door requires ANSI.SYS compatibility!\r\n"
                "Returning you to the BBS\r\n"));
  EXPECT_TRUE(CallerSaw("Thank you for using Tarvo"));
  EXPECT_FALSE(CallerSaw("FIRST OPENING"));  // drawn while it waited, never sent
  // The ANSI test's whole window on the line, then the refusal's pause.
  EXPECT_EQ(fake_.clock.SteadyMs() - start, 2000 + 3000);
  EXPECT_EQ(fake_.clock.sleptMs(), 3000);
  EXPECT_EQ(fake_.session.config, nullptr);
  EXPECT_FALSE(Logged());
  EXPECT_EQ(MinutesWrittenBack(), "60");
}

TEST_F(ProgramStart, HangUpWhileTheCallerWithoutAnsiIsSentBack) {
  Configure(false);
  // A second into the pause after the refusal (the ANSI test waits on the
  // line, not in a sleep).
  fake_.clock.onSleep = [&] {
    // sleptMs() leaves out the ANSI test's 2000 ms, so a threshold of 1000 falls inside the 3000
    // ms pause.
    if (fake_.clock.sleptMs() >= 1000) fake_.line.SignalHangUp();
  };
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_TRUE(CallerSaw("Returning you to the BBS\r\n"));
  // The hang-up comes once 1000 ms are slept and must be noticed within another 100, so the pause
  // cannot be one long sleep.
  EXPECT_LE(fake_.clock.sleptMs(), 1100);
  EXPECT_FALSE(CallerSaw("Thank you for using"));
  EXPECT_TRUE(OperatorSaw("Carrier lost ..."));
  EXPECT_EQ(MinutesWrittenBack(), "60");
}

TEST_F(ProgramStart, LocalRunGoesThroughToTheMenuAndQuits) {
  Configure(true);
  // The keys are queued beforehand because Run returns only when the program has ended: an Enter
  // for each opening screen, then Q and Enter to leave from the menu.
  for (const char* key : {"\r", "\r", "Q", "\r"}) fake_.console.Press(key);
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCallerDone);
  // On a local port the line is not even opened; everything the caller reads is on the console.
  EXPECT_EQ(fake_.line.opens, 0);
  EXPECT_TRUE(fake_.line.sent.empty());
  // Configure's default graphics value, "GR", skips the colour question that "NG" brings up in the
  // tests below.
  EXPECT_FALSE(OperatorSaw("Color Mode"));
  EXPECT_TRUE(OperatorSaw("FIRST OPENING"));
  EXPECT_TRUE(OperatorSaw("SECOND OPENING"));
  EXPECT_TRUE(OperatorSaw("ANSI Screen Description"));
  EXPECT_TRUE(OperatorSaw("Thank you for using "));
  EXPECT_TRUE(Logged());
}

struct ColourCase {
  const char* name;
  const char* answer;  // nullptr: no answer at all
  bool stays;
};

// ProgramStart already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ColourQuestion : public ProgramStart, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourQuestion, OnlyNReturnsToTheBbs) {
  const ColourCase& c = GetParam();
  Configure(true, "NG");
  // With nullptr nothing is queued, so the question itself goes unanswered. It must then count as
  // a yes and let the run reach the opening screen.
  if (c.answer != nullptr) fake_.console.Press(c.answer);
  // Nobody presses a key on the opening screen: the keyboard timeout ends the run there.
  const Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, c.stays ? EndReason::kKeyboardTimeout : EndReason::kCallerDone);
  EXPECT_TRUE(OperatorSaw("You will need to be in Color Mode to use Tarvo!"));
  EXPECT_TRUE(OperatorSaw("Type Y to switch to Color or N to return to BBS [Y/n] > "));
  EXPECT_EQ(fake_.caller.ColorMode, c.stays);
  EXPECT_EQ(OperatorSaw("FIRST OPENING"), c.stays);
  EXPECT_EQ(OperatorSaw("Keyboard timeout"), c.stays);
  // Even a caller who stays leaves no log here, as the run ends on the first opening screen,
  // before the menu.
  EXPECT_FALSE(Logged());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ColourQuestion,
    ::testing::Values(ColourCase{"LowerN", "n", false}, ColourCase{"UpperN", "N", false},
                      ColourCase{"Y", "y", true}, ColourCase{"OtherKey", "x", true},
                      ColourCase{"EnterAlone", "\r", true}, ColourCase{"NoAnswer", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramStart, CarrierLostOnAnOpeningScreenLeavesNoLogLine) {
  Configure(false);
  bool answered = false;
  // The first wait gets a cursor position report, the reply that proves ANSI. From the second wait
  // on, the carrier is dropped first, by which time the opening screen must have been sent.
  fake_.wait.onWait = [&] {
    if (answered) fake_.line.DropCarrier();
    fake_.line.Type("\x1b[24;80R");
    answered = true;
  };
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_TRUE(fake_.caller.AnsiDetected);
  EXPECT_TRUE(CallerSaw("FIRST OPENING"));
  EXPECT_FALSE(CallerSaw("Thank you"));
  EXPECT_TRUE(OperatorSaw("Carrier lost ..."));
  EXPECT_FALSE(Logged());
  EXPECT_EQ(MinutesWrittenBack(), "60");
}

// Each step between two waits for the caller reaches the line in one send:
// a line per send would cost the caller a write and a packet each.
TEST_F(ProgramStart, EachScreenUpToItsPromptIsOneSend) {
  Configure(false);
  WriteFile(dir_, "tarvo1.dat", CrLfLines(std::vector<std::string>(19, "FIRST OPENING")));
  std::vector<int> sendsAtWaits;
  fake_.wait.onWait = [&] {
    sendsAtWaits.push_back(fake_.line.sends);
    if (sendsAtWaits.size() == 1) {
      fake_.line.Type("\x1b[24;80R");
    } else if (sendsAtWaits.size() < 4) {
      fake_.line.Type("\r");  // past each opening screen
    } else {
      fake_.line.DropCarrier();  // at the menu
    }
  };
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.programEnded());
  ASSERT_GE(sendsAtWaits.size(), 4u);
  // The ANSI test's wipe with the first screen and its prompt.
  EXPECT_EQ(sendsAtWaits[1] - sendsAtWaits[0], 1);
  // The prompt wiped, the second screen with its prompt.
  EXPECT_EQ(sendsAtWaits[2] - sendsAtWaits[1], 1);
  // The prompt wiped and the whole menu with its field.
  EXPECT_EQ(sendsAtWaits[3] - sendsAtWaits[2], 1);
  EXPECT_TRUE(CallerSaw("FIRST OPENING"));
  EXPECT_TRUE(CallerSaw("ANSI Screen Description"));
}

// The first screen is read while the terminal answers the ANSI test, and
// drawn then too when nothing can come between the two (colour is on) and it
// shows without a page prompt: the caller gets nothing of it before the
// answer, and all of it as soon as the answer is in; what the file holds by
// then is not read again. A screen drawn ahead clears the probe with the
// rest; otherwise the test wipes it.
struct FirstScreenCase {
  const char* name;
  int lines = 19;               // of tarvo1.dat
  const char* tail = "";        // after its last line end
  const char* graphics = "GR";  // DOOR.SYS's; NG: the colour question comes first
  bool drawnAhead = true;
};

void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.name; }

class FirstScreen : public ProgramStart, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreen, IsReadWhileTheTerminalAnswers) {
  const FirstScreenCase& c = GetParam();
  Configure(false, c.graphics);
  WriteFile(dir_, "tarvo1.dat",
            CrLfLines(std::vector<std::string>(c.lines, "FIRST OPENING")) + c.tail);
  std::string callerAtTheTest;
  std::string operatorAtTheTest;
  fake_.wait.onWait = [&] {
    if (fake_.wait.waits == 1) {
      callerAtTheTest = fake_.line.sent;
      operatorAtTheTest = fake_.console.output;
      WriteFile(dir_, "tarvo1.dat", "WRITTEN LATER\r\n");
      fake_.line.Type("\x1b[24;4R");
    } else if (fake_.wait.waits == 2) {
      fake_.line.Type("\r");  // the colour question, or the screen's first prompt
    }
  };
  Outcome outcome = Run();  // ends at the keyboard timeout
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(callerAtTheTest.find("FIRST OPENING"), std::string::npos);
  EXPECT_EQ(operatorAtTheTest.find("FIRST OPENING") != std::string::npos, c.drawnAhead);
  EXPECT_TRUE(CallerSaw("FIRST OPENING"));
  EXPECT_FALSE(CallerSaw("WRITTEN LATER"));
  EXPECT_EQ(CallerSaw("\r\x1b[K"), !c.drawnAhead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstScreen,
    ::testing::Values(
        FirstScreenCase{.name = "AShortScreenIsDrawnAhead"},
        FirstScreenCase{.name = "ALastLineWithoutItsEnd", .tail = "NO END"},
        FirstScreenCase{.name = "AFullPageWaitsForTheAnswer", .lines = 21, .drawnAhead = false},
        FirstScreenCase{
            .name = "WithoutColourTheQuestionComesFirst", .graphics = "NG", .drawnAhead = false}),
    [](const ::testing::TestParamInfo<FirstScreenCase>& info) { return info.param.name; });

// A fault the read met is told where the screen would have been shown:
// after the test, whose probe is wiped first.
TEST_F(ProgramStart, AFaultReadingTheFirstScreenComesAfterTheTest) {
  Configure(false);
  std::filesystem::remove(dir_ + "/tarvo1.dat");
  std::filesystem::create_symlink(dir_ + "/tarvo3.dat", dir_ + "/tarvo1.dat");
  bool answered = false;
  fake_.wait.onWait = [&] {
    if (!answered) fake_.line.Type("\x1b[24;4R");
    answered = true;
  };
  Outcome outcome = Run();
  ASSERT_TRUE(outcome.faulted());
  EXPECT_NE(outcome.faultDetail.find("tarvo1.dat: a symbolic link"), std::string::npos)
      << outcome.faultDetail;
  EXPECT_TRUE(answered);
  EXPECT_TRUE(CallerSaw("\r\x1b[K"));
  EXPECT_FALSE(CallerSaw("SECOND OPENING"));
}

}  // namespace
}  // namespace tarvo::testing
