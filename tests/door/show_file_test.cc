// Screen files: paging, the whole-file form for animations, the name's
// blanks, and the files that are missing, empty or unreadable.
#include "door/show_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/input_fixture.h"

namespace tarvo::testing {
namespace {

// The words after "Continue" tell the page prompt, which offers an exit, from the plain pause
// after a file, which lacks the "or".
const char kExitPrompt[] = "to Continue or ";

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  }
  return bytes;
}

class ShowFileTest : public InputTest {
 protected:
  void Show(const std::string& bytes, bool pressEnterAfter = false) {
    std::string path = WriteTempFile("SCREEN.ANS", bytes);
    ShowFile(s, path, {.pressEnterAfter = pressEnterAfter});
  }
  // Gives the offset of the first match in what the caller was sent, so comparing two offsets
  // compares the order of sending. Text that was not sent gives npos, which is greater than any
  // offset.
  size_t At(const std::string& text) const { return fake.line.sent.find(text); }
};

TEST_F(ShowFileTest, FiftyLinesPageAfter21And42) {
  fake.line.Type("\r\r");
  Show(NumberedLines(50));
  const std::string& sent = fake.line.sent;
  EXPECT_EQ(Count(sent, kExitPrompt), 2);
  EXPECT_LT(At("line 21"), At(kExitPrompt));
  EXPECT_GT(At("line 22"), At(kExitPrompt));
  const size_t second = sent.rfind(kExitPrompt);
  EXPECT_LT(At("line 42"), second);
  EXPECT_GT(At("line 43"), second);
  // In the paged form each line goes out with a NUL before its CR LF. The length is given because
  // the NUL would end the literal early: 7 + 1 + 2 = 10 bytes a line, 20 for both.
  EXPECT_NE(At(std::string("line 07\0\r\nline 08\0\r\n", 20)), std::string::npos);

  EXPECT_EQ(s.cursorRow, 9);
  const auto local = OperatorScreen();
  EXPECT_EQ(local->Text(1, 1, 7), "line 43");
  EXPECT_EQ(local->Text(8, 1, 7), "line 50");
  EXPECT_EQ(local->CellAt(8, 1).fg, 15);
}

TEST_F(ShowFileTest, AnswerAtThePagePrompt) {
  struct {
    const char* answer;
    bool goesOn;
  } const cases[] = {{"E", false}, {"e", false}, {"x", true}};
  for (const auto& tc : cases) {
    fake.line.sent.clear();
    fake.line.Type(tc.answer);
    fake.line.Type("\r");
    Show(NumberedLines(30));
    EXPECT_EQ(At("line 22") != std::string::npos, tc.goesOn) << tc.answer;
    // The prompt may leave the extra Enter unread, and it would then answer the next case's prompt
    // before that case's own key.
    fake.line.Flush();
  }
}

// The second page ends exactly at the end of the file, and the prompt still comes, followed by the
// clearing of the screen. Nothing of the 42 lines is left to see.
TEST_F(ShowFileTest, FortyTwoLinesPromptTwiceAndClearAfterTheLast) {
  fake.line.Type("\r\r");
  Show(NumberedLines(42));
  EXPECT_EQ(Count(fake.line.sent, kExitPrompt), 2);
  EXPECT_EQ(CallerScreen()->Dump().find("line"), std::string::npos);
}

// "[s" (an animation's saved cursor) in the first three lines sends the file
// whole: lines joined without line ends, one NUL after, no paging.
TEST_F(ShowFileTest, SavedCursorInTheFirstThreeLinesSendsTheFileWhole) {
  struct {
    int line;
    bool whole;
  } const cases[] = {{1, true}, {2, true}, {3, true}, {4, false}};
  for (const auto& tc : cases) {
    std::string bytes;
    std::string joined;
    for (int i = 1; i <= 30; ++i) {
      const std::string line = "l" + std::to_string(i) + (i == tc.line ? "\x1B[s" : "");
      bytes += line + "\r\n";
      joined += line;
    }
    fake.line.sent.clear();
    fake.line.Type("\r");
    Show(bytes);
    EXPECT_EQ(At(joined + '\0') != std::string::npos, tc.whole) << tc.line;
    EXPECT_EQ(Count(fake.line.sent, std::string(1, '\0')), tc.whole ? 1 : 30) << tc.line;
    EXPECT_EQ(Count(fake.line.sent, kExitPrompt), tc.whole ? 0 : 1) << tc.line;
    if (tc.whole) {
      // The session's row counts the file's lines even though they were sent without line ends, so
      // it can pass the height of the screen.
      EXPECT_EQ(s.cursorRow, 30);
    }
    fake.line.Flush();
  }
}

// The 4001 lines come to about 73,000 bytes, so the file does not fit in one 64 KB block. The
// caller's copy ends in a NUL, the operator's in CR LF.
TEST_F(ShowFileTest, LongAnimationArrivesIntactOnBothSides) {
  std::string bytes = "\x1B[s\r\n";
  std::string joined = "\x1B[s";
  for (int i = 0; i < 4000; ++i) {
    // The remainder keeps the rows within 1 to 23; frame 23, for example, starts again at row 1.
    const std::string line = "\x1B[" + std::to_string(i % 23 + 1) + ";1Hframe " + std::to_string(i);
    bytes += line + "\r\n";
    joined += line;
  }
  Show(bytes);
  EXPECT_NE(At(joined + '\0'), std::string::npos);
  EXPECT_EQ(Count(fake.line.sent, std::string(1, '\0')), 1);
  EXPECT_NE(fake.console.output.find(joined + "\r\n"), std::string::npos);
  EXPECT_EQ(s.cursorRow, 4001);
}

// The exact stream an awkward animation gives on both sides.
TEST_F(ShowFileTest, AwkwardBytesInTheWholeFormGiveAFixedStream) {
  // The literal is split after \x1A because the E would otherwise be read as a further hex digit.
  // The length of 19 keeps the NULs in the string.
  const std::string screen(
      "\x1B[s\0A\rB\nC\r\n\r\0\nD\x1A"
      "E\r\n",
      19);
  // NULs and lone CRs are dropped and lone line feeds stay. The CR, NUL, LF run is not a line end,
  // since the NUL parts the pair, so just its line feed is left. Everything from the Ctrl-Z on is
  // cut, which removes the E.
  const std::string joined("\x1B[sAB\nC\nD", 9);
  Show(screen);
  // The last 10 bytes are the 9 of the joined text and its NUL, so no line end follows on the
  // caller's side.
  EXPECT_EQ(fake.line.sent.substr(fake.line.sent.size() - 10), joined + '\0');
  EXPECT_NE(fake.console.output.find(joined + "\r\n"), std::string::npos);
  // Two lines and the two lone line feeds kept in the text agree with row 4.
  EXPECT_EQ(s.cursorRow, 4);
}

// The search is for the two characters "[s" without an escape before them, so an ordinary menu
// loses its line ends too. The expected 23 bytes are 4 for "Menu", 18 for the second line and the
// NUL.
TEST_F(ShowFileTest, PlainTextSquareBracketSAlsoSendsWhole) {
  Show("Menu\r\nPress [s] to start\r\n");
  EXPECT_NE(At(std::string("MenuPress [s] to start\0", 23)), std::string::npos);
}

// Only CR LF ends a line in the paged form: the two halves share one NUL, which comes after the b.
TEST_F(ShowFileTest, LoneLineFeedsStayInTheLine) {
  Show("a\nb\r\n");
  EXPECT_NE(At(std::string("a\nb\0\r\n", 6)), std::string::npos);
}

// ShowFile takes the name by reference and trims it in place, so the caller's string is changed
// after the call. The relative name needs the change of directory.
TEST_F(ShowFileTest, BlanksAroundTheNameAreRemovedInTheCallersVariable) {
  const std::string dir = MakeTempDir();
  WriteFile(dir, "SCREEN.ANS", "hello\r\n");
  ScopedChdir here(dir);
  std::string name = " SCREEN.ANS ";
  ShowFile(s, name);
  EXPECT_EQ(name, "SCREEN.ANS");
  EXPECT_EQ(CallerScreen()->Text(1, 1, 5), "hello");
}

TEST_F(ShowFileTest, NameIsFoundWithoutRegardToCase) {
  const std::string dir = MakeTempDir();
  WriteFile(dir, "TARVO1.DAT", "found\r\n");
  std::string name = dir + "/tarvo1.dat";
  ShowFile(s, name);
  EXPECT_EQ(CallerScreen()->Text(1, 1, 5), "found");
}

// The message is 15 characters, centred at (80 - 15) / 2 = 32. The pause asked for by
// pressEnterAfter is left out, and the two seconds pass on the fake clock, so the test itself does
// not wait.
TEST_F(ShowFileTest, MissingFileIsReportedWithTheBell) {
  std::string name = MakeTempDir() + "/NOSUCH.ANS";
  ShowFile(s, name, {.clearFirst = true, .pressEnterAfter = true});
  const auto caller = CallerScreen();
  EXPECT_EQ(caller->Text(2, 32, 15), "File not found!");
  EXPECT_EQ(caller->bells(), 1);
  EXPECT_EQ(fake.clock.sleptMs(), 2000);
  EXPECT_EQ(Count(fake.line.sent, "Continue"), 0);
}

// Ctrl-Z ends a screen file, so one that starts with it is as empty as a file of no bytes. Both
// skip even the pause that was asked for; no key is typed here to answer it.
TEST_F(ShowFileTest, EmptyFileShowsNothing) {
  Show("", true);
  Show("\x1A trailing bytes after Ctrl-Z", true);
  EXPECT_EQ(fake.line.sent, "");
  EXPECT_EQ(fake.console.output, "");
}

// Something by that name that cannot be read is not a missing file.
TEST_F(ShowFileTest, UnreadableFileIsAKernelFault) {
  std::string dir = MakeTempDir();
  std::string unreadable = WriteFile(dir, "LOCKED.ANS", "secret\r\n");
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  const std::string fifo = dir + "/ANIM.ANS";
  // The FIFO has no writer, so an ordinary open for reading would wait for one. The refusal has to
  // come before such an open.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Neither a FIFO nor a device is a screen: one would block, one never end.
  std::vector<std::string> names = {dir, fifo, "/dev/zero"};
  if (geteuid() != 0) names.push_back(unreadable);  // root reads it anyway
  for (std::string& name : names) {
    const auto fault = FaultFrom([&] { ShowFile(s, name); });
    ASSERT_TRUE(fault.has_value()) << name;
    EXPECT_EQ(fault->module(), FaultModule::kKernel);
  }
  EXPECT_EQ(fake.line.sent, "");
}

// A root door serves a folder its owner fills: a screen named by a path
// shows only what that owner could read, never a root-only file.
TEST_F(ShowFileTest, RootDoorShowsOnlyWhatTheFolderOwnerMayRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  const std::string outside = MakeTempDir();
  struct {
    const char* name;
    std::filesystem::perms perms;
    bool shown;
  } const cases[] = {
      {.name = "SECRET.ANS", .perms = std::filesystem::perms::owner_read, .shown = false},
      {.name = "OPEN.ANS",
       .perms = std::filesystem::perms::owner_read | std::filesystem::perms::others_read,
       .shown = true},
  };
  const std::string ballot = MakeTempDir();
  ASSERT_EQ(::chown(ballot.c_str(), 4242, 4242), 0);
  ScopedChdir in(ballot);
  for (const auto& c : cases) {
    std::string path = WriteFile(outside, c.name, std::string(c.name) + " text\r\n");
    std::filesystem::permissions(path, c.perms);
    fake.line.sent.clear();
    const auto fault = FaultFrom([&] { ShowFile(s, path); });
    EXPECT_EQ(fault.has_value(), !c.shown) << c.name;
    EXPECT_EQ(fake.line.sent.find(std::string(c.name) + " text") != std::string::npos, c.shown)
        << c.name;
  }
}

// Screens are read a block at a time: what falls on a block's edge, the
// marker split over it or a line longer than a block, goes out as before.
TEST_F(ShowFileTest, BlockEdgesChangeNothing) {
  constexpr size_t kBlock = 64 * 1024;
  const std::string split = std::string(kBlock - 1, 'a') + "[s\r\nnext\r\n";
  Show(split);
  EXPECT_EQ(fake.line.sent.find(std::string(kBlock - 1, 'a') + "[snext" + std::string(1, '\0')),
            fake.line.sent.size() - kBlock - 6);
  EXPECT_EQ(Count(fake.line.sent, kExitPrompt), 0);

  fake.line.sent.clear();
  const std::string longLine = std::string(3 * kBlock + 5, 'b');
  Show(longLine + "\r\nshort\r\n");
  EXPECT_NE(fake.line.sent.find(longLine + std::string("\0\r\nshort\0\r\n", 10)),
            std::string::npos);
  // No line end inside the long line.
  EXPECT_EQ(fake.line.sent.find('\0'), fake.line.sent.find(longLine) + longLine.size());

  // The opening lines span several of the test's small blocks, which the
  // show takes again before the rest of the file.
  fake.line.sent.clear();
  std::string wide, shown;
  for (char c = 'c'; c < 'h'; ++c) {
    wide += std::string(3000, c) + "\r\n";
    shown += std::string(3000, c) + std::string("\0\r\n", 3);
  }
  Show(wide);
  EXPECT_NE(fake.line.sent.find(shown), std::string::npos);
}

// One line is less than a page, so the single Enter typed ahead is left for the pause after the
// file.
TEST_F(ShowFileTest, PauseAfterAndClearFirst) {
  std::string path = WriteTempFile("SCREEN.ANS", "one\r\n");
  fake.line.Type("\r");
  ShowFile(s, path, {.clearFirst = true, .pressEnterAfter = true});
  EXPECT_EQ(At("\x1B[2J"), 10u);  // the clear comes first, after its colour
  EXPECT_GT(At("Press <"), At("one"));
}

TEST_F(ShowFileTest, LocalModeWithDisplayOffShowsNothingButStillPages) {
  c.LocalMode = true;
  c.LocalDisplay = false;
  AtWaits({[&] { fake.console.Press("\r"); }});
  Show(NumberedLines(25));
  EXPECT_EQ(fake.line.sent, "");
  EXPECT_EQ(fake.console.output.find("line"), std::string::npos);
  EXPECT_GE(fake.wait.waits, 1);
}

}  // namespace
}  // namespace tarvo::testing
