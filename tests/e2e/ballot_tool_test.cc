// tarvo-ballot check and results run as a sysop runs them: the built tool on
// real ballot directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/ballot_tool_run.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

// Ballot directories are altered in known ways and the built tool is run on them, its exit code
// and text compared with literal expectations. For check, a table of faults is applied one row at
// a time to a ballot without votes, and the reported problems must match the row in number and in
// how they start. For results, one fixed set of counts feeds the JSON, CSV and text tests, so
// ranking, rounding and quoting can be compared across the formats.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// tarvo.lst with line `number` (from 1) replaced.
void EditList(const BallotDir& dir, size_t number, const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(dir.Read("tarvo.lst"));
  for (std::string line; std::getline(in, line);) {
    // getline stops at the line feed and leaves the carriage return; kept, it would be doubled
    // when Lines adds its own line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // at throws for a number past the end of the list, and also for 0, where the unsigned
  // subtraction wraps to a huge index.
  lines.at(number - 1) = text;
  dir.Write("tarvo.lst", Lines(lines));
}

std::string ScreenOfLines(int count, const std::string& first = "line") {
  // count must be at least 1, because the first entry is overwritten below. The other lines hold a
  // colour sequence and high PC bytes, like real screen art.
  std::vector<std::string> lines(static_cast<size_t>(count), "\x1b[1;33m\xdb\xdb art");
  lines[0] = first;
  return Lines(lines);
}

// Everyone may read and write the ballot, so that a row for another user
// shows only the one thing it takes away.
void OpenToEveryone(const BallotDir& dir) {
  // Call this once the row's files exist, and take rights away only afterwards: the loop covers
  // just the entries present now, and would hand back any right removed earlier.
  fs::permissions(dir.path(), fs::perms::all);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    fs::permissions(entry.path(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                     fs::perms::others_exec));
  }
}

// breakIt gets a ballot with all counts 0 and no voters. A row that changes either must keep the
// sum of the counts equal to the number of voter lines, or a second problem appears and the row
// fails.
struct BrokenBallot {
  const char* fault;
  std::function<void(const BallotDir&)> breakIt;
  // Each the start of one problem line; no other problem is reported.
  std::vector<std::string> expected;
  // Left empty, the option is not passed at all. The rows about access rights name nobody, since
  // the user running the test may own the files or be root.
  std::string user;  // --user
};

const BrokenBallot kBroken[] = {
    {.fault = "tarvo.lst missing",
     .breakIt = [](const BallotDir& d) { fs::remove(d.File("tarvo.lst")); },
     .expected = {"tarvo.lst: the ballot list \"tarvo.lst\" not found"},
     .user = ""},
    {.fault = "tarvo.lst shorter than 21 lines",
     .breakIt =
         [](const BallotDir& d) {
           d.Write("tarvo.lst", d.Read("tarvo.lst").substr(0, d.Read("tarvo.lst").find("Pine")));
         },
     .expected = {"tarvo.lst:14: missing: the list ends after 13 lines"},
     .user = ""},
    {.fault = "screen limit not a number",
     .breakIt = [](const BallotDir& d) { EditList(d, 1, "ten"); },
     .expected = {"tarvo.lst:1: \"ten\" is not a screen limit from 1 to 10"},
     .user = ""},
    {.fault = "screen limit 0",
     .breakIt = [](const BallotDir& d) { EditList(d, 1, " 0 "); },
     .expected = {"tarvo.lst:1: \" 0 \" is not a screen limit from 1 to 10"},
     .user = ""},
    {.fault = "screen limit 11",
     .breakIt = [](const BallotDir& d) { EditList(d, 1, "11"); },
     .expected = {"tarvo.lst:1: \"11\" is not a screen limit from 1 to 10"},
     .user = ""},
    {.fault = "screen file missing",
     .breakIt = [](const BallotDir& d) { fs::remove(d.File("screen03.ans")); },
     .expected = {"tarvo.lst:4: screen 3's file \"screen03.ans\" not found"},
     .user = ""},
    {.fault = "screen file line empty",
     .breakIt = [](const BallotDir& d) { EditList(d, 11, "   "); },
     .expected = {"tarvo.lst:11: no file named for screen 10"},
     .user = ""},
    {.fault = "screen file a directory",
     .breakIt =
         [](const BallotDir& d) {
           // The file has to go first, as create_directory does not replace a regular file of the
           // same name.
           fs::remove(d.File("screen07.ans"));
           fs::create_directory(d.File("screen07.ans"));
         },
     .expected = {"tarvo.lst:8: screen 7's file \"screen07.ans\" is not a regular file"},
     .user = ""},
    {.fault = "screen file unreadable for the door",
     .breakIt =
         [](const BallotDir& d) {
           // Everything is opened first and then this one file is cut back to mode 0600, so the
           // unreadable screen is the only thing nobody lacks.
           OpenToEveryone(d);
           fs::permissions(d.File("screen02.ans"), fs::perms::owner_read | fs::perms::owner_write);
         },
     .expected = {"tarvo.lst:3: screen 2's file \"screen02.ans\" cannot be read by the door's "
                  "user nobody"},
     .user = "nobody"},
    {.fault = "screen file empty",
     .breakIt = [](const BallotDir& d) { d.Write("screen05.ans", ""); },
     .expected = {"screen05.ans:1: empty"},
     .user = ""},
    {.fault = "screen file of 21 lines pages",
     .breakIt = [](const BallotDir& d) { d.Write("screen05.ans", ScreenOfLines(21)); },
     .expected = {"screen05.ans:21: 21 lines: the door stops here for a page prompt"},
     .user = ""},
    {.fault = "screen found in upper case, 30 lines",
     .breakIt =
         [](const BallotDir& d) {
           // With the lower-case file gone only the upper-case one can be found, and the problem
           // line must give the name as it stands on disk.
           fs::remove(d.File("screen09.ans"));
           d.Write("SCREEN09.ANS", ScreenOfLines(30));
         },
     .expected = {"SCREEN09.ANS:21: 30 lines"},
     .user = ""},
    {.fault = "description longer than 40 characters",
     .breakIt = [](const BallotDir& d) { EditList(d, 14, std::string(41, 'x')); },
     .expected = {"tarvo.lst:14: screen 3's description is 41 characters; the menu shows the "
                  "first 40"},
     .user = ""},
    {.fault = "count that is no number",
     .breakIt =
         [](const BallotDir& d) {
           // The other counts are 0 and the voter list is empty, so the unreadable third line must
           // not bring a complaint about the sum as well.
           d.Write("tarvo.vot", Lines({"0", "0", "x7", "0", "0", "0", "0", "0", "0", "0"}));
         },
     .expected = {"tarvo.vot:3: \"x7\" is not a count"},
     .user = ""},
    {.fault = "count with blanks",
     .breakIt =
         [](const BallotDir& d) {
           // The value would be a valid 0; the leading blank alone makes the line wrong.
           d.Write("tarvo.vot", Lines({"0", "0", "0", "0", "0", "0", "0", "0", "0", " 0"}));
         },
     .expected = {"tarvo.vot:10: \" 0\" is not a count"},
     .user = ""},
    {.fault = "a voter listed twice",
     .breakIt =
         [](const BallotDir& d) {
           // The counts add up to 3, matching the three lines of the voter list with the repeated
           // name included, so only the repetition is reported.
           d.Write("tarvo.vot", Lines({"1", "0", "0", "2", "0", "0", "0", "0", "0", "0"}));
           d.Write("voters.dat", Lines({"Ann Lee", "Bob Ray", "Ann Lee"}));
         },
     .expected = {"voters.dat:3: \"Ann Lee\" is already on line 1"},
     .user = ""},
    {.fault = "a voter's name with control bytes reaches the terminal as text",
     .breakIt =
         [](const BallotDir& d) {
           // Two votes match the two lines. The names hold a raw escape and a bell, which the
           // expected text wants spelled out as \x1b and \x07.
           d.Write("tarvo.vot", Lines({"2", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
           d.Write("voters.dat", Lines({"Eve\x1b]52;c;eA==\x07", "Eve\x1b]52;c;eA==\x07"}));
         },
     .expected = {"voters.dat:2: \"Eve\\x1b]52;c;eA==\\x07\" is already on line 1"},
     .user = ""},
    {.fault = "a voter written raw and again with its controls blanked",
     .breakIt =
         [](const BallotDir& d) {
           // A DEL turned into a blank makes the first name read Eve M, the same as the second, so
           // names must be compared in their blanked form.
           d.Write("tarvo.vot", Lines({"2", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
           d.Write("voters.dat", Lines({"Eve\x7fM", "Eve M"}));
         },
     .expected = {"voters.dat:2: \"Eve M\" is already on line 1"},
     .user = ""},
    {.fault = "counts not matching the voters",
     .breakIt =
         [](const BallotDir& d) {
           // The counts are still 0 from the clean start, so two names against no votes is the
           // mismatch.
           d.Write("voters.dat", Lines({"Ann Lee", "Bob Ray"}));
         },
     .expected = {"tarvo.vot: the counts add up to 0 but voters.dat lists 2 voters"},
     .user = ""},
    {.fault = "voter list the door may not write",
     .breakIt =
         [](const BallotDir& d) {
           // Mode 0644 set after the opening leaves the list readable for nobody, so the missing
           // write right is the one fault.
           OpenToEveryone(d);
           fs::permissions(d.File("voters.dat"), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read |
                                                     fs::perms::others_read);
         },
     .expected = {"voters.dat: cannot be written by the door's user nobody"},
     .user = "nobody"},
    {.fault = "log the door may not write",
     .breakIt =
         [](const BallotDir& d) {
           // Writing the log first makes sure it exists, since fs::permissions throws on a missing
           // file.
           d.Write("tarvo.log", "");
           OpenToEveryone(d);
           fs::permissions(d.File("tarvo.log"), fs::perms::owner_read | fs::perms::owner_write);
         },
     .expected = {"tarvo.log: cannot be written by the door's user nobody"},
     .user = "nobody"},
    {.fault = "directory the door may not create files in",
     .breakIt =
         [](const BallotDir& d) {
           // The directory ends at mode 0755 while its files stay writable for everyone: nobody
           // can enter and change what is there but cannot add a file.
           OpenToEveryone(d);
           fs::permissions(d.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
         },
     .expected = {".: the door's user nobody cannot create files in this directory"},
     .user = "nobody"},
    {.fault = "counts and screen that are links",
     .breakIt =
         [](const BallotDir& d) {
           // Both links lead to sound files, so being a link is the only fault. The counts are
           // moved aside first because create_symlink fails when the name is taken.
           fs::rename(d.File("tarvo.vot"), d.File("counts"));
           fs::create_symlink(d.File("counts"), d.File("tarvo.vot"));
           fs::create_symlink(d.File("screen04.ans"), d.File("fourth.ans"));
           EditList(d, 5, "fourth.ans");
         },
     .expected = {"tarvo.vot: the vote counts \"tarvo.vot\" is a symbolic link; the door "
                  "follows no link in its folder",
                  "tarvo.lst:5: screen 4's file \"fourth.ans\" is a symbolic link"},
     .user = ""},
    {.fault = "a pending vote that is a link",
     .breakIt =
         [](const BallotDir& d) {
           fs::create_symlink(d.File("tarvo.vot"), d.File("tarvo.pending"));
         },
     .expected = {"tarvo.pending: a pending vote that is a symbolic link: the next door or tool "
                  "sets it aside"},
     .user = ""},
    {.fault = "opening screens and backdrop missing",
     .breakIt =
         [](const BallotDir& d) {
           for (const char* name : {"tarvo1.dat", "tarvo2.dat", "tarvo3.dat"})
             fs::remove(d.File(name));
         },
     .expected = {"tarvo1.dat: missing: the first opening screen",
                  "tarvo2.dat: missing: the menu's backdrop",
                  "tarvo3.dat: missing: the second opening screen"},
     .user = ""},
};

TEST(BallotCheck, TheExampleBallotIsUsable) {
  // This run reads the examples folder in place, and its output must be exactly one line, so a
  // single reported problem there fails the test.
  const std::string examples = ExamplesPath() + "/ballot";
  const ToolRun run = RunBallotTool({"check", examples});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, examples + ": the ballot is usable\n");
}

TEST(BallotCheck, UsableVariantsOfTheBallot) {
  BallotDir dir;
  StartClean(dir);
  EditList(dir, 12, std::string(40, 'd'));
  // Found whatever the case of their names, as the door finds them.
  fs::rename(dir.File("tarvo.lst"), dir.File("TARVO.LST"));
  fs::rename(dir.File("screen04.ans"), dir.File("Screen04.ANS"));
  // 20 lines show on one page; an animation is sent whole however long.
  dir.Write("screen05.ans", ScreenOfLines(20));
  // Sixty lines pass only because the first one holds the cursor-save and clear-screen sequences;
  // plain art is already reported at 21 lines.
  dir.Write("screen06.ans", ScreenOfLines(60, "\x1b[s\x1b[2J"));
  // One vote each for screens 1 and 10 makes 2, matching the two names below, which differ only in
  // case and count as separate voters.
  dir.Write("tarvo.vot", Lines({"1", "0", "0", "0", "0", "0", "0", "0", "0", "1"}));
  dir.Write("voters.dat", Lines({"Ann Lee", "ANN LEE"}));
  const ToolRun run = RunBallotTool({"check", dir.path()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST(BallotCheck, EachBrokenBallotNamesItsFaultWithFileAndLine) {
  for (const BrokenBallot& row : kBroken) {
    SCOPED_TRACE(row.fault);
    BallotDir dir;
    // The clean start must come before the fault, since it rewrites the counts and the voter list
    // and would undo rows that change them.
    StartClean(dir);
    row.breakIt(dir);
    std::vector<std::string> args = {"check", dir.path()};
    if (!row.user.empty()) args.insert(args.end(), {"--user", row.user});
    const ToolRun run = RunBallotTool(args);
    // Exit code 1 means the ballot has problems; a wrong command line gives 2, as the unknown user
    // test shows.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // Without this stop, end() - 1 below would be undefined for a run that printed nothing. It
    // ends the whole test, so later rows are not tried.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    // Every line but the closing count is one problem.
    const std::vector<std::string> problems(run.lines.begin(), run.lines.end() - 1);
    // The equal number rules out extra problems, and the search below rules out missing ones; the
    // order of the lines does not matter.
    EXPECT_EQ(problems.size(), row.expected.size()) << run.out;
    for (const std::string& expected : row.expected) {
      bool found = false;
      // rfind from position 0 can only match at the start of the line, which makes it a test for a
      // prefix.
      for (const std::string& line : problems) found = found || line.rfind(expected, 0) == 0;
      EXPECT_TRUE(found) << expected << "\n" << run.out;
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
  }
}

TEST(BallotCheck, AnUnknownUserIsAUsageError) {
  BallotDir dir;
  const ToolRun run = RunBallotTool({"check", dir.path(), "--user", "no-such-user-here"});
  // The message comes on the error stream here, while problems found in a ballot are read from
  // standard output.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no user no-such-user-here"), std::string::npos) << run.err;
}

// Counts 5, 0, 3, 0, 0, 0, 0, 3, 0, 1 (12 votes); screen 8's description in
// PC text, a quote in screen 3's.
void KnownCounts(const BallotDir& dir) {
  // 5 + 3 + 3 + 1 is 12, one vote for each of the twelve names, so total and voters agree.
  dir.Write("tarvo.vot", Lines({"5", "0", "3", "0", "0", "0", "0", "3", "0", "1"}));
  dir.Write("voters.dat", Lines({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}));
  EditList(dir, 14, "Pine \"forest\"");
  // The byte 0x82 is é in the PC character set, which the tests expect as UTF-8, or as a question
  // mark in plain ASCII text.
  EditList(dir, 19, "Autumn caf\x82");
}

TEST(BallotResults, JsonIsTheDocumentedShape) {
  BallotDir dir;
  KnownCounts(dir);
  // The C locale is chosen on purpose: JSON must carry the é as UTF-8 even where the text table
  // could not show it.
  const ToolRun run = RunBallotTool({"results", dir.path(), "--json"}, "C");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Most votes come first and equal counts go by screen number, so 3 precedes 8, and screens
  // without votes are still listed. Percentages are rounded to one decimal, which is dropped when
  // zero: 5 of 12 gives 41.7, 3 of 12 gives 25 and 1 of 12 gives 8.3.
  EXPECT_EQ(
      run.out,
      "{\"total\": 12, \"voters\": 12, \"screens\": ["
      "{\"screen\": 1, \"description\": \"Sunset over the lake\", \"votes\": 5, \"percent\": "
      "41.7}, "
      "{\"screen\": 3, \"description\": \"Pine \\\"forest\\\"\", \"votes\": 3, \"percent\": 25}, "
      "{\"screen\": 8, \"description\": \"Autumn café\", \"votes\": 3, \"percent\": 25}, "
      "{\"screen\": 10, \"description\": \"Winter cabin\", \"votes\": 1, \"percent\": 8.3}, "
      "{\"screen\": 2, \"description\": \"Northern lights\", \"votes\": 0, \"percent\": 0}, "
      "{\"screen\": 4, \"description\": \"Harbour at night\", \"votes\": 0, \"percent\": 0}, "
      "{\"screen\": 5, \"description\": \"Mountain pass\", \"votes\": 0, \"percent\": 0}, "
      "{\"screen\": 6, \"description\": \"Desert dunes\", \"votes\": 0, \"percent\": 0}, "
      "{\"screen\": 7, \"description\": \"City skyline\", \"votes\": 0, \"percent\": 0}, "
      "{\"screen\": 9, \"description\": \"Lighthouse\", \"votes\": 0, \"percent\": 0}]}\n");
}

TEST(BallotResults, CsvQuotesTheDescriptions) {
  BallotDir dir;
  KnownCounts(dir);
  const ToolRun run = RunBallotTool({"results", dir.path(), "--csv"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_GE(run.lines.size(), 4u) << run.out;
  EXPECT_EQ(run.lines[0], "rank,screen,description,votes,percent");
  EXPECT_EQ(run.lines[1], "1,1,\"Sunset over the lake\",5,41.7");
  // A quote inside the description is doubled. Screens 3 and 8 have 3 votes each and share rank 2.
  EXPECT_EQ(run.lines[2], "2,3,\"Pine \"\"forest\"\"\",3,25");
  EXPECT_EQ(run.lines[3], "2,8,\"Autumn café\",3,25");
  // The heading and ten screens; unlike the text table, no total line follows.
  EXPECT_EQ(run.lines.size(), 11u);
}

std::string Blocks(int cells) {
  std::string bar;
  // The block takes three bytes in UTF-8, so the bar is built from strings; the repeating string
  // constructor used for the hashes takes a single char.
  for (int i = 0; i < cells; ++i) bar += "█";
  return bar;
}

TEST(BallotResults, TextWithBlockBarsInUtf8AndHashesInTheCLocale) {
  BallotDir dir;
  KnownCounts(dir);
  const std::string header =
      "Rank  Screen  Description                               Votes       %";
  const ToolRun utf8 = RunBallotTool({"results", dir.path()}, "C.UTF-8");
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  // Heading, ten screens and the total make 12 lines, and stopping here keeps the indexes up to 11
  // valid.
  ASSERT_EQ(utf8.lines.size(), 12u) << utf8.out;
  EXPECT_EQ(utf8.lines[0], header);
  // The leader's bar fills 30 cells; 3 of 5 is 18, 1 of 5 is 6.
  EXPECT_EQ(utf8.lines[1],
            "   1       1  Sunset over the lake                          5   41.7%  " + Blocks(30));
  // The é takes two bytes but one column, so the padding must count characters for the votes to
  // line up.
  EXPECT_EQ(utf8.lines[3],
            "   2       8  Autumn café                                   3     25%  " + Blocks(18));
  // Two screens share rank 2, so rank 3 is skipped and the next screen is fourth.
  EXPECT_EQ(utf8.lines[4],
            "   4      10  Winter cabin                                  1    8.3%  " + Blocks(6));
  // A screen without votes gets no bar, and the line ends right after the percent sign with no
  // trailing blanks.
  EXPECT_EQ(utf8.lines[5], "   5       2  Northern lights                               0      0%");
  EXPECT_EQ(utf8.lines[11], "Total: 12 votes, 12 voters");

  const ToolRun plain = RunBallotTool({"results", dir.path()}, "C");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(plain.lines.size(), 12u) << plain.out;
  EXPECT_EQ(plain.lines[1],
            "   1       1  Sunset over the lake                          5   41.7%  " +
                std::string(30, '#'));
  // The é has no ASCII form and becomes one question mark, which keeps the column width.
  EXPECT_EQ(plain.lines[3],
            "   2       8  Autumn caf?                                   3     25%  " +
                std::string(18, '#'));
  EXPECT_EQ(plain.lines[4],
            "   4      10  Winter cabin                                  1    8.3%  " +
                std::string(6, '#'));
  for (const std::string& line : plain.lines) {
    // The cast matters where char is signed: a byte such as 0xc3 would be negative there and pass
    // the comparison unnoticed.
    for (const char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << line;
  }
}

}  // namespace
}  // namespace tarvo::testing
