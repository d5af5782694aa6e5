// The menu and the vote through the fakes: each answer's way, one vote per
// voter, counts that survive, and files that cannot be written counting nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ballot/ballot_files.h"
#include "ballot/menu.h"
#include "base/fault.h"
#include "display/time_left.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/read_only_file.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::MakeTempDir;
using testing::Outcome;
using testing::ReadFileBytes;
using testing::RunCaught;
using testing::ScopedChdir;
using testing::WriteFile;

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + 1)) {
    ++n;
  }
  return n;
}

// A ballot directory and a remote ANSI caller with colour, on the fakes.
class BallotRun : public ::testing::Test {
 protected:
  BallotRun() : dir_(MakeTempDir()), cd_(dir_) {
    WriteLimit("10");
    WriteFile(".", "tarvo.vot", "3\r\n0\r\n7\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    WriteFile(".", "voters.dat", "");
    WriteFile(".", "tarvo1.dat", "CLOSING\r\n");
    WriteFile(".", "tarvo2.dat", "BACKDROP\r\n");
    for (int i = 1; i <= 10; ++i)
      WriteFile(".", "s" + std::to_string(i) + ".ans", Marker(i) + "\r\n");
    CallerRecord& c = fake_.caller;
    c.UserName = "JOHN SMITH";
    c.AnsiDetected = c.ColorMode = c.LocalDisplay = true;
    fake_.session.keyboardTimeout = 240;
    c.MinutesRemaining = 60;
    c.DoorStartMinute = c.LogonMinute = 600;  // the fake clock's 10:00
    UpdateTimeLeft(fake_.session);
    c.ConnectSpeed = "19200";
    fake_.line.Open(1, 0, 8, 0, 0, 2);
    fake_.session.portOpened = true;
  }

  static std::string Marker(int screen) { return "<SCREEN " + std::to_string(screen) + ">"; }

  void WriteLimit(const std::string& limit) {
    std::string list = limit + "\r\n";
    for (int i = 1; i <= 10; ++i) list += "s" + std::to_string(i) + ".ans\r\n";
    for (int i = 1; i <= 10; ++i) list += "Screen " + std::to_string(i) + "\r\n";
    WriteFile(".", "tarvo.lst", list);
  }

  // Runs the menu on the caller's keys, then Q; returns what the caller got.
  std::string RunMenuWith(const std::string& keys) {
    fake_.line.Type(keys + "q\r");
    Ballot ballot = LoadBallot(fake_.session);
    try {
      RunMenu(fake_.session, ballot);
    } catch (const ProgramEnd&) {
    }
    return fake_.line.sent;
  }

  // Whole-menu redraws before the Q (which clears twice itself).
  size_t Redraws(const std::string& sent) { return Count(sent, "\x1b[2J") - 2; }

  std::string dir_;
  ScopedChdir cd_;
  FakeSession fake_;
};

struct MenuCase {
  const char* limit;
  const char* keys;
  size_t clears;    // ClearScreens before the Q
  int shownScreen;  // 0: no screen shown
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) {
  return out << "limit " << c.limit << ", keys \"" << c.keys << "\"";
}

class MenuAnswers : public BallotRun, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuAnswers, DispatchTheAnswer) {
  const MenuCase& c = GetParam();
  WriteLimit(c.limit);
  const std::string sent = RunMenuWith(c.keys);
  EXPECT_EQ(Redraws(sent), c.clears) << "keys " << c.keys;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(Count(sent, Marker(i)), i == c.shownScreen ? 1u : 0u) << "screen " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuAnswers,
    ::testing::Values(MenuCase{"10", "r\r", 1, 0}, MenuCase{"10", "R\r", 1, 0},
                      MenuCase{"10", "10x", 2, 10},  // taken at its second digit
                      MenuCase{"10", "1\rx", 2, 1}, MenuCase{"10", "3\rx", 2, 3},
                      MenuCase{"10", "11", 0, 0}, MenuCase{"10", "99", 0, 0},
                      MenuCase{"10", "-1", 0, 0}, MenuCase{"10", "0\r", 1, 0},
                      MenuCase{"10", "00", 1, 0}, MenuCase{"10", "01", 1, 0},
                      MenuCase{"10", "\r", 1, 0}, MenuCase{"10", "X\r", 1, 0},
                      MenuCase{"10", " 5", 1, 0}, MenuCase{"5", "7\r", 0, 0},
                      MenuCase{"5", "5\rx", 2, 5}, MenuCase{"12", "11", 1, 0},
                      // The Enter after a full field is that answer's, not the screen's.
                      MenuCase{"10", "10\rx", 2, 10},
                      // DEL is the caller's Backspace.
                      MenuCase{"10",
                               "4\x7F"
                               "3\rx",
                               2, 3},
                      // The caller's cursor keys (the bytes H, P, K, M) redraw.
                      MenuCase{"10", "H", 1, 0}, MenuCase{"10", "2M", 1, 0}));

// An answer that does not come within the field's three minutes is asked for
// again on the wiped field, the menu left as it stands.
TEST_F(BallotRun, TimeLimitAsksAgainWithoutARedraw) {
  Ballot ballot = LoadBallot(fake_.session);
  const int64_t start = fake_.clock.SteadyMs();
  fake_.wait.onWait = [&] {
    if (fake_.line.incoming.empty() && fake_.clock.SteadyMs() - start > 181'000) {
      fake_.line.Type("q\r");
    }
  };
  try {
    RunMenu(fake_.session, ballot);
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(Redraws(fake_.line.sent), 0u);
}

TEST_F(BallotRun, MenuLinesLineUpInTheirColumns) {
  Ballot ballot = LoadBallot(fake_.session);
  DrawMenu(fake_.session, ballot);
  testing::VtermScreen screen;
  screen.Feed(fake_.line.sent);
  EXPECT_EQ(screen.Text(5, 5, 58), "            ANSI Screen Description                  VOTES");
  EXPECT_EQ(screen.Text(9, 5, 10), "      4.] ");
  EXPECT_EQ(screen.Text(9, 15, 8), "Screen 4");
  EXPECT_EQ(screen.Text(9, 60, 4), "12  ");
  EXPECT_EQ(screen.Text(15, 5, 10), "     10.] ");
  EXPECT_EQ(screen.Text(18, 5, 43), "  Enter your selection <<R/Q/V/1-10>> -->> ");
  EXPECT_EQ(screen.Text(19, 5, 31), "  Redraw/Quit/Vote/View 1 to 10");
  EXPECT_EQ(screen.CellAt(9, 15).fg, 15);
}

struct VoteCase {
  const char* limit;
  const char* answers;
  const char* tallies;  // tarvo.vot afterwards, one count per "|"
  const char* logged;   // the answer in the log line
};

std::ostream& operator<<(std::ostream& out, const VoteCase& c) {
  return out << "limit " << c.limit << ", answers \"" << c.answers << "\"";
}

class VoteAnswers : public BallotRun, public ::testing::WithParamInterface<VoteCase> {};

std::string Tallies(const std::string& bars) {
  std::string out;
  std::stringstream in(bars);
  for (std::string count; std::getline(in, count, '|');) out += count + "\r\n";
  return out;
}

TEST_P(VoteAnswers, RecordTheVote) {
  const VoteCase& c = GetParam();
  WriteLimit(c.limit);
  fake_.caller.UserName = "ANN LEE";
  LogEntry(fake_.session);
  RunMenuWith(std::string("v\r") + c.answers);
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), Tallies(c.tallies));
  EXPECT_EQ(ReadFileBytes("voters.dat"), "ANN LEE\r\n");
  const std::string log = ReadFileBytes("tarvo.log");
  EXPECT_NE(log.find(std::string("ANN LEE voted for screen #") + c.logged + "\r\n"),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Vote, VoteAnswers,
                         ::testing::Values(VoteCase{"10", "4\r", "3|0|7|13|1|0|0|0|0|0", "4"},
                                           VoteCase{"10", "03", "3|0|8|12|1|0|0|0|0|0", "03"},
                                           VoteCase{"10", "3.", "3|0|8|12|1|0|0|0|0|0", "3."},
                                           VoteCase{"10", " 3", "3|0|8|12|1|0|0|0|0|0", " 3"},
                                           VoteCase{"10", "&3", "3|0|8|12|1|0|0|0|0|0", "&3"},
                                           VoteCase{"10", "0\r-111\r10", "3|0|7|12|1|0|0|0|0|1",
                                                    "10"},
                                           VoteCase{"5", "7\r5\r", "3|0|7|12|2|0|0|0|0|0", "5"},
                                           VoteCase{"12", "11", "3|0|7|12|1|0|0|0|0|0", "11"},
                                           VoteCase{"10",
                                                    "4\x7F"
                                                    "3\r",
                                                    "3|0|8|12|1|0|0|0|0|0", "3"}));

TEST_F(BallotRun, SecondVoteIsRefusedAndWritesNothing) {
  LogEntry(fake_.session);
  RunMenuWith("v\r2\rV\r");
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\n");
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), Tallies("3|1|7|12|1|0|0|0|0|0"));
  EXPECT_EQ(Count(fake_.line.sent, "You have already voted for a ANSI screen!"), 1u);
}

TEST_F(BallotRun, NamesDifferingInCaseAreTwoVoters) {
  WriteFile(".", "voters.dat", "JOHN SMITH\r\n");
  fake_.caller.UserName = "John Smith";
  RunMenuWith("v\r1\r");
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\nJohn Smith\r\n");
}

struct ClosingCase {
  const char* name;
  const char* keys;  // after the Q and its Enter
  bool hangUp;       // the caller hangs up while the closing screen shows
  int64_t leastMs;   // how long the closing screen stays, at least
  int64_t mostMs;    // and at most
  friend void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }
};

class ClosingScreen : public BallotRun, public ::testing::WithParamInterface<ClosingCase> {};

// On Q the closing screen stays until the caller presses a key or three
// seconds pass; then the farewell, unless the caller has hung up meanwhile.
TEST_P(ClosingScreen, StaysUntilAKeyOrThreeSeconds) {
  const ClosingCase& c = GetParam();
  fake_.caller.DropFileKind = kChainTxt;  // writes nothing back, at once
  fake_.wait.onWait = [&] {
    if (c.hangUp && fake_.line.sent.find("CLOSING") != std::string::npos) {
      fake_.line.SignalHangUp();
    }
  };
  fake_.line.Type(std::string("q\r") + c.keys);
  Ballot ballot = LoadBallot(fake_.session);
  const int64_t start = fake_.clock.SteadyMs();
  const Outcome outcome = RunCaught(fake_, [&] { RunMenu(fake_.session, ballot); });
  const int64_t shownMs = fake_.clock.SteadyMs() - start;
  EXPECT_GE(shownMs, c.leastMs);
  EXPECT_LE(shownMs, c.mostMs);
  const std::string& sent = fake_.line.sent;
  const size_t closing = sent.find("CLOSING");
  ASSERT_NE(closing, std::string::npos);
  EXPECT_EQ(sent.find("Thank you for using", closing) != std::string::npos, !c.hangUp);
  EXPECT_EQ(outcome.reason, c.hangUp ? EndReason::kCarrierLost : EndReason::kCallerDone);
}

INSTANTIATE_TEST_SUITE_P(
    Quit, ClosingScreen,
    ::testing::Values(
        ClosingCase{.name = "NoKey", .keys = "", .hangUp = false, .leastMs = 3000, .mostMs = 4100},
        ClosingCase{.name = "AKey", .keys = "x", .hangUp = false, .leastMs = 0, .mostMs = 100},
        ClosingCase{.name = "HangUp", .keys = "", .hangUp = true, .leastMs = 0, .mostMs = 100}),
    [](const auto& info) { return std::string(info.param.name); });

struct PauseCase {
  const char* name;
  const char* voters;  // voters.dat before
  const char* shown;   // the text the door pauses on
};

class HangUpDuringAPause : public BallotRun, public ::testing::WithParamInterface<PauseCase> {};

// The caller hangs up a second into the pause: the door ends then, without the
// menu drawn again, and the count and voter list stay as the vote left them.
TEST_P(HangUpDuringAPause, EndsTheCallAtOnce) {
  const PauseCase& c = GetParam();
  WriteFile(".", "voters.dat", c.voters);
  size_t shownAt = std::string::npos;
  fake_.clock.onSleep = [&] {
    if (shownAt == std::string::npos) shownAt = fake_.line.sent.find(c.shown);
    if (shownAt != std::string::npos && fake_.clock.sleptMs() >= 1000) fake_.line.SignalHangUp();
  };
  const std::string sent = RunMenuWith("v\r4\r");
  ASSERT_NE(shownAt, std::string::npos);
  EXPECT_LE(fake_.clock.sleptMs(), 1100);
  EXPECT_EQ(sent.find("\x1b[2J", shownAt), std::string::npos) << "the menu drawn again";
  EXPECT_NE(fake_.console.output.find("Carrier lost ..."), std::string::npos);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\n");
  EXPECT_EQ(ReadFileBytes("tarvo.vot"),
            Tallies(*c.voters ? "3|0|7|12|1|0|0|0|0|0" : "3|0|7|13|1|0|0|0|0|0"));
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, HangUpDuringAPause,
    ::testing::Values(
        PauseCase{.name = "ThanksForTheVote", .voters = "", .shown = "Thank you for Voting!"},
        PauseCase{.name = "AlreadyVoted",
                  .voters = "JOHN SMITH\r\n",
                  .shown = "You have already voted for a ANSI screen!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallotRun, MenuShowsTheNewCountAfterAVote) {
  const std::string sent = RunMenuWith("v\r4\r");
  testing::VtermScreen screen;
  // The menu as it stood before Q cleared the screen for the closing screen.
  screen.Feed(sent.substr(0, sent.rfind("\x1b[2J", sent.rfind("CLOSING"))));
  EXPECT_EQ(screen.Text(9, 60, 4), "13  ");
}

TEST_F(BallotRun, AMillionVotesSurviveTheNextVote) {
  WriteFile(".", "tarvo.vot", "3\r\n0\r\n7\r\n1000000\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  const std::string sent = RunMenuWith("v\r4\r");
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), Tallies("3|0|7|1000001|1|0|0|0|0|0"));
  testing::VtermScreen screen;
  screen.Feed(sent.substr(0, sent.rfind("\x1b[2J", sent.rfind("CLOSING"))));
  EXPECT_EQ(screen.Text(9, 60, 7), "1000001");
}

struct VoterNameCase {
  const char* title;
  std::string name;
  std::string line;  // as voters.dat holds it
};

std::ostream& operator<<(std::ostream& out, const VoterNameCase& c) { return out << c.title; }

class VoterNames : public BallotRun, public ::testing::WithParamInterface<VoterNameCase> {};

// A drop file's name with a line end in it is one voter, found again on the
// next V, and never stands for the callers named by its halves.
TEST_P(VoterNames, AreOneLineFoundAgain) {
  const VoterNameCase& c = GetParam();
  fake_.caller.UserName = c.name;
  const std::string sent = RunMenuWith("v\r2\rv\r");
  EXPECT_EQ(ReadFileBytes("voters.dat"), c.line + "\r\n");
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), Tallies("3|1|7|12|1|0|0|0|0|0"));
  EXPECT_EQ(Count(sent, "You have already voted for a ANSI screen!"), 1u);
  EXPECT_FALSE(HasVoted("EVE"));
  EXPECT_FALSE(HasVoted("MALLORY"));
}

INSTANTIATE_TEST_SUITE_P(
    Vote, VoterNames,
    ::testing::Values(
        VoterNameCase{.title = "lf", .name = "EVE\nMALLORY", .line = "EVE MALLORY"},
        VoterNameCase{.title = "cr", .name = "EVE\rMALLORY", .line = "EVE MALLORY"},
        VoterNameCase{.title = "cr lf", .name = "EVE\r\nMALLORY", .line = "EVE  MALLORY"},
        VoterNameCase{.title = "ctrl-z", .name = "EVE\x1aMALLORY", .line = "EVE MALLORY"},
        VoterNameCase{
            .title = "nul", .name = std::string("EVE\0MALLORY", 11), .line = "EVE MALLORY"},
        VoterNameCase{.title = "del and esc", .name = "EVE\x7f\x1bMALLORY", .line = "EVE  MALLORY"},
        VoterNameCase{.title = "pc text kept", .name = "\x8e\x99RN", .line = "\x8e\x99RN"}),
    [](const ::testing::TestParamInfo<VoterNameCase>& info) {
      std::string name = info.param.title;
      for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
      }
      return name;
    });

class UnwritableFiles : public BallotRun, public ::testing::WithParamInterface<const char*> {};

// The door may not write one of the vote's files: the vote is refused with
// the fault told to the operator and logged, the caller sent back to the BBS,
// nothing counted; once the file is mended the caller votes.
TEST_P(UnwritableFiles, RefuseTheVoteWithNothingCounted) {
  const std::string tallies = ReadFileBytes("tarvo.vot");
  testing::ReadOnlyFile readOnly(GetParam());
  if (!readOnly.held()) GTEST_SKIP() << "no way to make " << GetParam() << " read-only here";
  const std::string sent = RunMenuWith("v\r4\r");
  EXPECT_NE(sent.find("Sorry, your vote could not be recorded. Please try again later."),
            std::string::npos);
  EXPECT_EQ(Count(sent, "Thank you for Voting!"), 0u);
  EXPECT_NE(ReadFileBytes("SORREL.ERR").find("ERROR #  70 "), std::string::npos)
      << ReadFileBytes("SORREL.ERR");
  EXPECT_NE(fake_.console.output.find("the vote was not counted."), std::string::npos);
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), tallies);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "");
  EXPECT_FALSE(std::filesystem::exists("tarvo.pending"));

  readOnly.Release();
  FakeSession next;
  next.caller = fake_.caller;
  next.session.keyboardTimeout = fake_.session.keyboardTimeout;
  next.line.Open(1, 0, 8, 0, 0, 2);
  next.session.portOpened = true;
  next.line.Type("v\r4\rq\r");
  Ballot ballot;
  try {
    ballot = LoadBallot(next.session);
    RunMenu(next.session, ballot);
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), Tallies("3|0|7|13|1|0|0|0|0|0"));
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\n");
}

// A full disk (a file-size limit in a child process stands for one): the vote
// counts nothing, and the fault the log cannot take is still told.
TEST_F(BallotRun, AFullDiskCountsNothingAndStillTellsTheFault) {
  const std::string tallies = ReadFileBytes("tarvo.vot");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit full{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &full);
    const std::string sent = RunMenuWith("v\r4\r");
    const std::string told = sent + "\n--\n" + fake_.console.output + "\n--\n" + fake_.errors.str();
    [[maybe_unused]] const ssize_t n = ::write(out[1], told.data(), told.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string told;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(told.find("Sorry, your vote could not be recorded."), std::string::npos) << told;
  EXPECT_NE(told.find("SORREL.ERR could not be written: Sorrel: ERROR #"), std::string::npos)
      << told;
  EXPECT_NE(told.find("tarvo: SORREL.ERR could not be written"), std::string::npos) << told;
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), tallies);
  EXPECT_EQ(ReadFileBytes("voters.dat"), "");
  EXPECT_FALSE(std::filesystem::exists("tarvo.pending"));
  EXPECT_FALSE(std::filesystem::exists("SORREL.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Vote, UnwritableFiles, ::testing::Values("voters.dat", "tarvo.vot"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name[name.find('.')] = '_';
                           return name;
                         });

}  // namespace
}  // namespace tarvo
