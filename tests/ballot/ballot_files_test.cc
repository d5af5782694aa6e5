#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ballot/ballot.h"
#include "dropfile/fault.h"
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

class BallotFilesTest : public ::testing::Test {
 protected:
  BallotFilesTest() : dir_(MakeTempDir()), cd_(dir_) {}
  std::string dir_;
  ScopedChdir cd_;
  FakeSession fake_;
};

TEST_F(BallotFilesTest, DescriptionsAreCutOrFilledToForty) {
  WriteFile(".", "tarvo.lst", BallotList(std::string(50, 'x')));
  Ballot ballot;
  LoadBallot(fake_.session, ballot);
  EXPECT_EQ(ballot.ScreenLimit, 10);
  EXPECT_EQ(ballot.screenFile[2], "screen3.ans");
  EXPECT_EQ(ballot.description[0], std::string(40, 'x'));
  EXPECT_EQ(ballot.description[1], "Screen number 2" + std::string(25, ' '));
}

TEST_F(BallotFilesTest, UnixLineEndsInTheListWork) {
  std::string list = BallotList("First");
  std::string unix;
  for (char c : list) {
    if (c != '\r') unix += c;
  }
  WriteFile(".", "tarvo.lst", unix);
  Ballot ballot;
  LoadBallot(fake_.session, ballot);
  EXPECT_EQ(ballot.screenFile[0], "screen1.ans");
  EXPECT_EQ(ballot.description[0].substr(0, 6), "First ");
}

TEST_F(BallotFilesTest, TalliesRoundTripAndKeepLargeCounts) {
  SaveTallies({0, 17, 9999, 10000, 123456, 1, 2, 3, 4, 5});
  EXPECT_EQ(ReadFileBytes("tarvo.vot"),
            "0\r\n17\r\n9999\r\n10000\r\n123456\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
  Ballot ballot;
  LoadTallies(ballot);
  EXPECT_EQ(ballot.tallyText[0], "0   ");
  EXPECT_EQ(ballot.tallyText[1], "17  ");
  EXPECT_EQ(ballot.tallyText[2], "9999");
  EXPECT_EQ(ballot.tallyText[3], "10000");
  EXPECT_EQ(ballot.tallyText[4], "123456");
}

TEST_F(BallotFilesTest, TallyLinesThatAreNotCountsAreCutOrFilled) {
  WriteFile(".", "tarvo.vot", "abcdef\r\n12 345\r\n");
  Ballot ballot;
  LoadTallies(ballot);
  EXPECT_EQ(ballot.tallyText[0], "abcd");
  EXPECT_EQ(ballot.tallyText[1], "12 3");
  // A short file gives zero counts for the lines it lacks.
  EXPECT_EQ(ballot.tallyText[9], "0   ");
}

TEST_F(BallotFilesTest, MissingTallyFileGivesZeroCounts) {
  Ballot ballot;
  LoadTallies(ballot);
  for (const std::string& tally : ballot.tallyText) EXPECT_EQ(tally, "0   ");
}

TEST_F(BallotFilesTest, VoterNamesMatchExactly) {
  EXPECT_FALSE(HasVoted("JOHN SMITH"));  // no voters.dat yet
  WriteFile(".", "voters.dat", "");
  EXPECT_FALSE(HasVoted("JOHN SMITH"));
  AddVoter("JOHN SMITH");
  AddVoter("Ann Lee ");
  EXPECT_EQ(ReadFileBytes("voters.dat"), "JOHN SMITH\r\nAnn Lee \r\n");
  EXPECT_TRUE(HasVoted("JOHN SMITH"));
  EXPECT_FALSE(HasVoted("John Smith"));
  EXPECT_FALSE(HasVoted("Ann Lee"));
  EXPECT_TRUE(HasVoted("Ann Lee "));
}

TEST_F(BallotFilesTest, LogLinesForEntryAndVote) {
  fake_.caller.UserName = "ANN LEE";
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  LogEntry(fake_.session);
  LogVote(fake_.session, "03");
  fake_.session.doorLog.reset();
  EXPECT_EQ(ReadFileBytes("tarvo.log"),
            "ANN LEE entered door at 14:05:09 on 07-03-1995\r\nANN LEE voted for screen #03\r\n");
}

TEST_F(BallotFilesTest, MissingListSendsTheCallerBackAndNamesTheFile) {
  fake_.caller.AnsiDetected = fake_.caller.ColorMode = fake_.caller.LocalDisplay = true;
  fake_.caller.ConnectSpeed = "19200";
  fake_.line.Open(1, 0, 8, 0, 0, 2);
  fake_.clock.Set(1995, 7, 3, 14, 5, 9);
  Ballot ballot;
  EXPECT_THROW(LoadBallot(fake_.session, ballot), ProgramEnd);
  EXPECT_NE(fake_.line.sent.find("Sorry, the ballot is closed for maintenance."),
            std::string::npos);
  EXPECT_NE(fake_.line.sent.find("Thank you for using"), std::string::npos);
  EXPECT_NE(fake_.console.output.find("tarvo.lst is missing"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("SORREL.ERR"),
            "Sorrel: ERROR #  53  in Line 1  ON 07-03-1995 AT 14:05:09  (tarvo.lst)\r\n");
}

TEST_F(BallotFilesTest, ShortListIsRefusedTheSameWay) {
  WriteFile(".", "tarvo.lst", "10\r\nscreen1.ans\r\n");
  Ballot ballot;
  EXPECT_THROW(LoadBallot(fake_.session, ballot), ProgramEnd);
  EXPECT_NE(fake_.console.output.find("tarvo.lst is incomplete"), std::string::npos);
  EXPECT_NE(ReadFileBytes("SORREL.ERR").find("ERROR #  62 "), std::string::npos);
}

}  // namespace
}  // namespace tarvo
