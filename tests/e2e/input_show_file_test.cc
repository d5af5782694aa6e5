// Screen files on the running door, viewed from the ballot menu: paging at 21
// lines, "E" at a page prompt, an animation sent in one piece, blanks around
// a file's name, and a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

const char kPagePrompt[] = "Press <ENTER> to Continue or <E> to Exit";
// The page prompt among the bytes sent, between its colour codes.
const char kPagePromptBytes[] = "> to Continue or <";

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  }
  return bytes;
}

class ViewedFile : public ::testing::Test {
 protected:
  // Screen 1 is a 50-line file, screen 2 an animation, screen 3's name has
  // blanks around it, screen 4 is missing.
  ViewedFile() {
    dir.Write("screen01.ans", NumberedLines(50));
    std::string animation;
    for (int i = 1; i <= 30; ++i) {
      const std::string line = "\x1b[" + std::to_string(i % 20 + 1) + ";1Hframe " +
                               std::to_string(i) + (i == 2 ? "\x1b[s" : "");
      animation += line + "\r\n";
      joinedAnimation += line;
    }
    dir.Write("screen02.ans", animation);
    std::string list = dir.Read("tarvo.lst");
    list.replace(list.find("screen03.ans"), 12, " screen03.ans ");
    dir.Write("tarvo.lst", list);
    std::filesystem::remove(dir.File("screen04.ans"));
  }
  void SetUp() override { ASSERT_TRUE(ReachMenu(door)); }
  void TearDown() override {
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
  }
  // Views a screen from the menu, which SetUp saw waiting; returns where its
  // bytes begin in callerBytes.
  size_t View(const char* number) {
    const size_t mark = door.callerBytes().size();
    door.CallerTypes(number);
    door.CallerTypes("\r");
    return mark;
  }
  // The prompt after a view, centred on row 23 (the page prompt is wider).
  bool ViewPromptShown() {
    return door.WaitFor(
        [&] { return door.caller().Text(23, 26, 27) == " Press <ENTER> to Continue "; },
        "the prompt after the view");
  }
  // The operator's screen, which follows the caller's, shows text at (row, 1).
  bool ConsoleLine(int row, std::string_view text) {
    return door.WaitFor(
        [&] { return door.console().Text(row, 1, text.size()) == text; },
        "the console's row " + std::to_string(row) + " to show " + std::string(text));
  }
  size_t Count(std::string_view text, size_t from) {
    size_t n = 0;
    for (size_t at = door.callerBytes().find(text, from); at != std::string::npos;
         at = door.callerBytes().find(text, at + 1)) {
      ++n;
    }
    return n;
  }

  BallotDir dir;
  std::string joinedAnimation;
  DoorProcess door{MenuRun(dir)};
};

TEST_F(ViewedFile, FiftyLinesPageAfter21And42) {
  const size_t from = View("1");
  ASSERT_TRUE(door.WaitForConsole(kPagePrompt));
  EXPECT_TRUE(ConsoleLine(21, "line 21"));
  EXPECT_FALSE(SentSince(door, from, "line 22"));
  door.CallerTypes("\r");
  ASSERT_TRUE(WaitForCallerSince(door, from, "line 42"));
  ASSERT_TRUE(
      door.WaitFor([&] { return Count(kPagePromptBytes, from) == 2; }, "the second prompt"));
  EXPECT_TRUE(ConsoleLine(1, "line 22"));
  EXPECT_TRUE(ConsoleLine(21, "line 42"));
  EXPECT_FALSE(SentSince(door, from, "line 43"));
  door.CallerTypes("\r");
  ASSERT_TRUE(WaitForCallerSince(door, from, std::string("line 50\0\r\n", 10)));
  // The last page has no prompt of its own; the view's own prompt follows.
  ASSERT_TRUE(ViewPromptShown());
  EXPECT_EQ(Count(kPagePromptBytes, from), 2u);
  EXPECT_TRUE(ConsoleLine(8, "line 50"));
}

TEST_F(ViewedFile, EAtThePagePromptStopsTheFile) {
  const size_t from = View("1");
  ASSERT_TRUE(door.WaitForCaller(kPagePrompt));
  door.CallerTypes("E");
  // The view's own prompt comes once the file has ended: any further line
  // would have come before it.
  ASSERT_TRUE(ViewPromptShown());
  EXPECT_FALSE(SentSince(door, from, "line 22"));
}

TEST_F(ViewedFile, AnimationGoesInOnePieceWithOneNul) {
  const size_t from = View("2");
  ASSERT_TRUE(WaitForCallerSince(door, from, joinedAnimation + '\0'));
  ASSERT_TRUE(ViewPromptShown());
  EXPECT_EQ(Count(std::string(1, '\0'), from), 1u);
  EXPECT_FALSE(SentSince(door, from, kPagePromptBytes));
}

TEST_F(ViewedFile, BlanksAroundTheNameAreIgnored) {
  const size_t from = View("3");
  EXPECT_TRUE(WaitForCallerSince(door, from, "Pine forest"));
  EXPECT_FALSE(SentSince(door, from, "File not found!"));
}

TEST_F(ViewedFile, MissingFileIsReported) {
  View("4");
  ASSERT_TRUE(door.WaitForCaller("File not found!"));
  EXPECT_TRUE(ViewPromptShown());
  EXPECT_GE(door.caller().bells(), 1);
}

}  // namespace
}  // namespace tarvo::testing
