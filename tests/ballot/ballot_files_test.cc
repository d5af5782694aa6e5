// The ballot's files as the door reads and writes them: the list's fields cut or
// filled to their widths, counts of any size kept, voter names matched exactly,
// and a missing or unreadable file refused with its name.
#include "ballot/ballot_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "base/fault.h"
#include "base/text.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo {
namespace {

using testing::FakeSession;
using testing::MakeTempDir;
using testing::ReadFileBytes;
using testing::ScopedChdir;
using testing::WriteFile;

std::string BallotList(const std::string& description1) {
  std::string list = "10\r\n";
  for (int i = 1; i <= 10; ++i) list += "screen" + std::to_string(i) + ".ans\r\n";
  list += description1 + "\r\n";
  for (int i = 2; i <= 10; ++i) list += "Screen number " + std::to_string(i) + "\r\n";
  return list;
}

// Gives each test a fresh directory as its working directory, so the door's relative file names
// land there. Members are built in the order they are declared, so dir_ must stay above cd_, which
// is made from it.
class BallotFilesTest : public ::testing::Test {
 protected:
  BallotFilesTest() : dir_(MakeTempDir()), cd_(dir_) {}
  std::string dir_;
  ScopedChdir cd_;
  FakeSession fake_;
};

TEST_F(BallotFilesTest, DescriptionsAreCutOrFilledToForty) {
  WriteFile(".", "tarvo.lst", BallotList(std::string(50, 'x')));
  // No tarvo.vot has been written here, so loading must also get by without the tally file.
  Ballot ballot = LoadBallot(fake_.session);
  EXPECT_EQ(ballot.ScreenLimit, 10);
  EXPECT_EQ(ballot.screenFile[2], "screen3.ans");
  EXPECT_EQ(ballot.description[0], std::string(40, 'x'));
  // "Screen number 2" has 15 characters, so 25 spaces fill it to 40. The arrays count from 0:
  // screen 2 is at index 1.
  EXPECT_EQ(ballot.description[1], "Screen number 2" + std::string(25, ' '));
}

TEST_F(BallotFilesTest, UnixLineEndsInTheListWork) {
  std::string list = BallotList("First");
  std::string unix;
  for (char c : list) {
    if (c != '\r') unix += c;
  }
  WriteFile(".", "tarvo.lst", unix);
  Ballot ballot = LoadBallot(fake_.session);
  EXPECT_EQ(ballot.screenFile[0], "screen1.ans");
  // The sixth character has to be the first fill space, which shows that nothing of the line end
  // stuck to the text.
  EXPECT_EQ(ballot.description[0].substr(0, 6), "First ");
}

TEST_F(BallotFilesTest, TalliesRoundTripAndKeepLargeCounts) {
  SaveTallies({0, 17, 9999, 10000, 123456, 1, 2, 3, 4, 5});
  EXPECT_EQ(ReadFileBytes("tarvo.vot"),
            "0\r\n17\r\n9999\r\n10000\r\n123456\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
  Ballot ballot;
  LoadTallies(ballot);
  // Counts are filled to four characters but never cut: 17 becomes "17" and two spaces, while
  // 10000 keeps its five digits.
  EXPECT_EQ(ballot.tallyText[0], "0   ");
  EXPECT_EQ(ballot.tallyText[1], "17  ");
  EXPECT_EQ(ballot.tallyText[2], "9999");
  EXPECT_EQ(ballot.tallyText[3], "10000");
  EXPECT_EQ(ballot.tallyText[4], "123456");
}

// Round counts, where the shortest text of a number would be an exponent.
struct RoundCountCase {
  double count;
  // Serves twice: as the expected first line of tarvo.vot and as the expected text after reading
  // back.
  const char* written;
};

// GoogleTest prints a failing parameter with this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RoundCountCase& c) {
  return out << "count " << c.written;
}

class RoundCounts : public BallotFilesTest, public ::testing::WithParamInterface<RoundCountCase> {};

TEST_P(RoundCounts, AreWrittenAndReadBackAsPlainDigits) {
  const RoundCountCase& c = GetParam();
  SaveTallies({c.count, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::string others;
  for (int i = 0; i < 9; ++i) others += "0\r\n";
  // The parentheses make "\r\n" + others a std::string first. Without them the sum would start by
  // adding two char pointers, which does not compile.
  EXPECT_EQ(ReadFileBytes("tarvo.vot"), c.written + ("\r\n" + others));
  Ballot ballot;
  LoadTallies(ballot);
  // Trim takes off the fill that short counts get, since 1 comes back as "1" and three spaces.
  EXPECT_EQ(Trim(ballot.tallyText[0]), c.written);
}

// In shortest form 10000 ties with 1e+04 at five characters, but 100000 is longer than 1e+05, so
// an exponent would first show there. Negative zero is included because its sign must not reach
// the file as "-0".
INSTANTIATE_TEST_SUITE_P(
    Tallies, RoundCounts,
    ::testing::Values(RoundCountCase{.count = 1, .written = "1"},
                      RoundCountCase{.count = 10, .written = "10"},
                      RoundCountCase{.count = 100, .written = "100"},
                      RoundCountCase{.count = 1000, .written = "1000"},
                      RoundCountCase{.count = 10000, .written = "10000"},
                      RoundCountCase{.count = 100000, .written = "100000"},
                      RoundCountCase{.count = 1000000, .written = "1000000"},
                      RoundCountCase{.count = 10000000, .written = "10000000"},
                      RoundCountCase{.count = 100000000, .written = "100000000"},
                      RoundCountCase{.count = 1e9, .written = "1000000000"},
                      RoundCountCase{.count = 1e12, .written = "1000000000000"},
                      RoundCountCase{.count = 1e15, .written = "1000000000000000"},
                      RoundCountCase{.count = 4e5, .written = "400000"},
                      RoundCountCase{.count = -0.0, .written = "0"}));

TEST_F(BallotFilesTest, TallyLinesThatAreNotCountsAreCutOrFilled) {
  WriteFile(".", "tarvo.vot", "abcdef\r\n12 345\r\n");
  Ballot ballot;
  LoadTallies(ballot);
  // A line that is not a number loses what goes beyond four characters, unlike a long count. The
  // space in "12 345" makes it such a line, so it ends as "12 3" rather than being kept whole.
  EXPECT_EQ(ballot.tallyText[0], "abcd");
  EXPECT_EQ(ballot.tallyText[1], "12 3");
  // A short file gives zero counts for the lines it lacks.
  EXPECT_EQ(ballot.tallyText[9], "0   ");
}

TEST_F(BallotFilesTest, MissingTallyFileGivesZeroCounts) {
  Ballot ballot;
  LoadTallies(ballot);
  // No fault is raised for the missing file: all the counts read as zero, already filled to four
  // characters.
  for (const std::string& tally : ballot.tallyText) EXPECT_EQ(tally, "0   ");
}

TEST_F(BallotFilesTest, VoterNamesMatchExactly) {
  EXPECT_FALSE(HasVoted("JOHN SMITH"));  // no voters.dat yet
  // An empty file is a separate case from a missing one, and both mean that nobody has voted.
  WriteFile(".", "voters.dat", "");
  EXPECT_FALSE(HasVoted("JOHN SMITH"));
  AddVoter("JOHN SMITH");
  // The trailing space is part of the name. It must reach the file and count in the comparison, so
  // "Ann Lee" without it is another voter.
  AddVoter("Ann Lee ");
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\nAnn Lee \r\n");
  EXPECT_TRUE(HasVoted("JOHN SMITH"));
  EXPECT_FALSE(HasVoted("John Smith"));
  EXPECT_FALSE(HasVoted("Ann Lee"));
  EXPECT_TRUE(HasVoted("Ann Lee "));
}

// The list of a long-running poll outgrows any bound on a whole-file read;
// a line is matched whole, however long.
TEST_F(BallotFilesTest, ALongVoterListIsSearchedToItsEnd) {
  std::string list;
  // The loop runs on the size of the text, not on a number of callers, so the list passes 2 MiB
  // however long the lines are.
  for (int i = 0; list.size() < 2 * 1024 * 1024; ++i)
    list += "Caller " + std::to_string(i) + "\r\n";
  // This single line of over 3 MiB starts with a name that is looked up below. A search that
  // compared only the start of a line, or a first piece of it, would wrongly find JOHN SMITH. It
  // also pushes Ann Lee past 5 MiB.
  list += "JOHN SMITH" + std::string(3 * 1024 * 1024, 'x') + "\r\n";
  list += "Ann Lee\r\n";
  WriteFile(".", "voters.dat", list);
  EXPECT_TRUE(HasVoted("Caller 0"));
  EXPECT_TRUE(HasVoted("Ann Lee"));
  EXPECT_FALSE(HasVoted("JOHN SMITH"));
  EXPECT_FALSE(HasVoted("Caller"));
}

// A FIFO where the log should be, even one that something reads, is refused
// rather than written into or waited on.
TEST_F(BallotFilesTest, TheLogIsARegularFileOrAFault) {
  ASSERT_EQ(::mkfifo("tarvo.log", 0600), 0);
  // With a reader present, opening the FIFO for writing would succeed at once, so the refusal has
  // to come from the kind of file. O_NONBLOCK keeps this open from waiting for a writer.
  const int reader = ::open("tarvo.log", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  try {
    LogEntry(fake_.session);
    // ADD_FAILURE lets the test run on to close the reader; FAIL would return from here and leave
    // it open.
    ADD_FAILURE() << "the log was opened";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.number(), kPathFileAccessError);
  }
  ::close(reader);
}

TEST_F(BallotFilesTest, LogLinesForEntryAndVote) {
  fake_.caller.UserName = "ANN LEE";
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  LogEntry(fake_.session);
  LogVote(fake_.session, "03");
  // The session holds the log after the entry is written, so it is let go before the file is read.
  fake_.session.doorLog.reset();
  EXPECT_EQ(ReadFileBytes("tarvo.log"),
            "ANN LEE entered door at 14:05:09 on 07-03-1995\r\nANN LEE voted for screen #03\r\n");
}

// A new poll may begin while a caller is in the door: the vote then belongs
// to the new poll's log, not to the archived one the entry went to.
TEST_F(BallotFilesTest, AVoteIsLoggedInTheLogAsItStandsWhenCast) {
  fake_.caller.UserName = "ANN LEE";
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  LogEntry(fake_.session);
  std::filesystem::create_directory("archive");
  std::filesystem::rename("tarvo.log", "archive/tarvo.log");
  LogVote(fake_.session, "3");
  fake_.session.doorLog.reset();
  EXPECT_EQ(ReadFileBytes("archive/tarvo.log"), "ANN LEE entered door at 14:05:09 on 07-03-1995\r\n");
  EXPECT_EQ(ReadFileBytes("tarvo.log"), "ANN LEE voted for screen #3\r\n");
}

// A name or an answer from outside cannot play on the terminal of a sysop
// who runs tail on the log: its controls are blanks there, as in voters.dat;
// its PC letters stay.
TEST_F(BallotFilesTest, LogLinesHoldNoControlFromTheCaller) {
  fake_.caller.UserName = "EVE\x1b]0;owned\a\x82\x7f";
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  LogEntry(fake_.session);
  LogVote(fake_.session, "3\x7f");
  fake_.session.doorLog.reset();
  EXPECT_EQ(ReadFileBytes("tarvo.log"),
            "EVE ]0;owned \x82  entered door at 14:05:09 on 07-03-1995\r\n"
            "EVE ]0;owned \x82  voted for screen #3 \r\n");
}

// A line an older door wrote with the control bytes raw still stands for
// its voter: both sides are compared in the one form.
TEST_F(BallotFilesTest, AVoterLineWithRawControlsStillMatches) {
  WriteFile(".", "voters.dat", "EVE\x1b[31mM\x7f\r\n");
  EXPECT_TRUE(HasVoted("EVE\x1b[31mM\x7f"));
  EXPECT_TRUE(HasVoted("EVE [31mM "));
  EXPECT_FALSE(HasVoted("EVE"));
}

// On a case-sensitive file system the two spellings are different files. Each file starts with
// content of its own, so the reads show that the upper-case one was found and the writes that it
// was added to or replaced.
TEST_F(BallotFilesTest, UpperCaseFilesAreTheOnesReadAndWritten) {
  WriteFile(".", "TARVO.LST", BallotList("First"));
  WriteFile(".", "TARVO.VOT", "5\r\n");
  WriteFile(".", "VOTERS.DAT", "ANN LEE\r\n");
  WriteFile(".", "TARVO.LOG", "OLD LINE\r\n");
  fake_.caller.UserName = "ANN LEE";
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  Ballot ballot = LoadBallot(fake_.session);
  EXPECT_EQ(ballot.tallyText[0], "5   ");
  EXPECT_TRUE(HasVoted("ANN LEE"));
  SaveTallies({6, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  AddVoter("BOB");
  LogEntry(fake_.session);
  LogVote(fake_.session, "1");
  fake_.session.doorLog.reset();
  EXPECT_EQ(ReadFileBytes("TARVO.VOT").substr(0, 3), "6\r\n");
  EXPECT_EQ(ReadFileBytes("VOTERS.DAT"), "ANN LEE\r\nBOB\r\n");
  EXPECT_EQ(ReadFileBytes("TARVO.LOG"),
            "OLD LINE\r\nANN LEE entered door at 14:05:09 on 07-03-1995\r\n"
            "ANN LEE voted for screen #1\r\n");
  // A write that missed the existing file would leave a lower-case twin beside it, splitting the
  // votes or the voters between two files.
  for (const char* lower : {"tarvo.vot", "voters.dat", "tarvo.log"}) {
    EXPECT_FALSE(std::ifstream(lower).good()) << lower << " was created";
  }
}

TEST_F(BallotFilesTest, MissingListSendsTheCallerBackAndNamesTheFile) {
  fake_.caller.AnsiDetected = fake_.caller.ColorMode = fake_.caller.LocalDisplay = true;
  fake_.caller.ConnectSpeed = "19200";
  // The line has to be open for the apology to show up in line.sent, which is checked apart from
  // the operator's console.
  fake_.line.Open(1, 0, 8, 0, 0, 2);
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  EXPECT_THROW(LoadBallot(fake_.session), ProgramEnd);
  EXPECT_NE(fake_.line.sent.find("Sorry, the ballot is closed for maintenance."),
            std::string::npos);
  EXPECT_NE(fake_.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_NE(fake_.console.output.find("tarvo.lst is missing"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("SORREL.ERR"),
            "Sorrel: ERROR #  53  in Line 1  ON 07-03-1995 AT 14:05:09  (tarvo.lst)\r\n");
}

TEST_F(BallotFilesTest, ShortListIsRefusedTheSameWay) {
  // Only two of the 21 lines are there. The error number, 62 here against 53 for a missing list,
  // keeps the two cases apart in the log.
  WriteFile(".", "tarvo.lst", "10\r\nscreen1.ans\r\n");
  EXPECT_THROW(LoadBallot(fake_.session), ProgramEnd);
  EXPECT_NE(fake_.console.output.find("tarvo.lst is incomplete"), std::string::npos);
  EXPECT_NE(ReadFileBytes("SORREL.ERR").find("ERROR #  62 "), std::string::npos);
}

// A screen limit below 1 leaves no screen to view and no answer to the vote
// question, so such a list is refused like a short one.
struct ScreenLimitCase {
  const char* lineOne;
};

std::ostream& operator<<(std::ostream& out, const ScreenLimitCase& c) {
  return out << "line 1 \"" << c.lineOne << "\"";
}

class UnusableScreenLimit : public BallotFilesTest,
                            public ::testing::WithParamInterface<ScreenLimitCase> {};

TEST_P(UnusableScreenLimit, ClosesTheBallotAndNamesTheLine) {
  std::string list = BallotList("First");
  WriteFile(".", "tarvo.lst", GetParam().lineOne + list.substr(list.find('\r')));
  fake_.line.Open(1, 0, 8, 0, 0, 2);
  EXPECT_THROW(LoadBallot(fake_.session), ProgramEnd);
  EXPECT_NE(fake_.line.sent.find("Sorry, the ballot is closed for maintenance."),
            std::string::npos);
  EXPECT_NE(fake_.console.output.find("tarvo.lst line 1"), std::string::npos)
      << fake_.console.output;
  EXPECT_NE(ReadFileBytes("SORREL.ERR").find("(tarvo.lst line 1)"), std::string::npos);
}

// 0.5 is above zero yet below 1, so a test against zero alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Ballot, UnusableScreenLimit,
    ::testing::Values(ScreenLimitCase{.lineOne = ""}, ScreenLimitCase{.lineOne = "   "},
                      ScreenLimitCase{.lineOne = "0"}, ScreenLimitCase{.lineOne = "0.5"},
                      ScreenLimitCase{.lineOne = "-3"}, ScreenLimitCase{.lineOne = "TEN"}));

TEST_F(BallotFilesTest, ScreenLimitsOfOneAndMoreAreTaken) {
  // "&HA" is ten in BASIC's hexadecimal notation, and "12" is taken although the list names ten
  // screens.
  for (const char* lineOne : {"1", " 10 ", "&HA", "12"}) {
    std::string list = BallotList("First");
    WriteFile(".", "tarvo.lst", lineOne + list.substr(list.find('\r')));
    Ballot ballot = LoadBallot(fake_.session);
    EXPECT_GE(ballot.ScreenLimit, 1) << lineOne;
  }
}

TEST_F(BallotFilesTest, UnreadableListIsReportedAsUnreadable) {
  WriteFile(".", "tarvo.lst", BallotList("First"));
  ASSERT_EQ(chmod("tarvo.lst", 0), 0);
  ASSERT_EQ(chmod(".", 0777), 0);  // the error log is written as the same user
  // Remembered before the switch, because afterwards geteuid no longer returns 0 and the way back
  // would be skipped.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(seteuid(65534), 0);  // root reads any file
  }
  Ballot ballot;
  bool ended = false;
  // The exception is caught here so that the user id is put back before any check runs.
  try {
    ballot = LoadBallot(fake_.session);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  if (root) {
    // Only the effective id was changed, so the process may still return to root.
    ASSERT_EQ(seteuid(0), 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_NE(fake_.console.output.find("cannot open tarvo.lst: Permission denied"),
            std::string::npos)
      << fake_.console.output;
  EXPECT_EQ(fake_.console.output.find("incomplete"), std::string::npos);
  EXPECT_NE(ReadFileBytes("SORREL.ERR").find("ERROR #  70 "), std::string::npos);
}

}  // namespace
}  // namespace tarvo
