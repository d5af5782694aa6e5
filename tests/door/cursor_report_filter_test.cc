// Cursor position reports in the caller's input: removed unless they answer
// the door's own request, within its window, held bytes kept in order.
#include "door/cursor_report_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

// Drives CursorReportFilter with made-up times in milliseconds, so no test has to sleep. NoteSent
// shows the filter what the door sends, and a cursor request there lets one report through.
// Receive appends the bytes that pass to the output and holds back what may be the start of a
// report; Release lets held bytes go once the gap has run out, and Discard drops them.
constexpr std::string_view kRequest = "\x1b[6n";

struct ReportCase {
  const char* name;
  std::string received;
  std::string passed;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class UnaskedReportTest : public ::testing::TestWithParam<ReportCase> {};

// Each row runs twice with a new filter, since the result must not depend on how the line splits
// the bytes.
TEST_P(UnaskedReportTest, ReportsRemovedOtherBytesKept) {
  for (const bool byteByByte : {false, true}) {
    CursorReportFilter f;
    std::string out;
    if (byteByByte) {
      for (const char c : GetParam().received) f.Receive(std::string_view(&c, 1), 1000, out);
    } else {
      f.Receive(GetParam().received, 1000, out);
    }
    // Without this the rows that end in an unfinished sequence, such as a lone escape, would leave
    // their bytes held and the output short.
    f.Release(1000 + CursorReportFilter::kGapMs, out);
    EXPECT_EQ(out, GetParam().passed) << (byteByByte ? "byte by byte" : "whole");
  }
}

// An escape inside a candidate ends it and starts another: in "BrokenPrefixThenReport" the bytes
// "\x1b[2" pass as typed, "\x1b[3;4R" is removed and "q" follows, which gives "\x1b[2q".
INSTANTIATE_TEST_SUITE_P(
    Cases, UnaskedReportTest,
    ::testing::Values(ReportCase{"PlainText", "abc", "abc"},
                      ReportCase{"ReportRemoved", "\x1b[12;40R", ""},
                      ReportCase{"ReportAmongKeys", "1\x1b[24;80R\r", "1\r"},
                      ReportCase{"TwoReports", "\x1b[1;1R\x1b[25;80R", ""},
                      ReportCase{"ArrowKeyKept", "\x1b[A", "\x1b[A"},
                      ReportCase{"HomeKeyKept", "\x1b[1~", "\x1b[1~"},
                      ReportCase{"LookalikeKept", "\x1b[12x", "\x1b[12x"},
                      ReportCase{"LookalikeAfterSemicolon", "\x1b[12;x", "\x1b[12;x"},
                      ReportCase{"NoRowDigits", "\x1b[;5R", "\x1b[;5R"},
                      ReportCase{"NoColumnDigits", "\x1b[5;R", "\x1b[5;R"},
                      ReportCase{"EscapeStartsNextCandidate", "\x1b\x1b[3;4R", "\x1b"},
                      ReportCase{"BrokenPrefixThenReport", "\x1b[2\x1b[3;4Rq", "\x1b[2q"},
                      ReportCase{"TooLongIsNoReport", "\x1b[0000000000001;1R",
                                 "\x1b[0000000000001;1R"},
                      ReportCase{"LoneEscapeReleasedAfterGap", "\x1b", "\x1b"},
                      ReportCase{"PartialReportReleasedAfterGap", "\x1b[12;4", "\x1b[12;4"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(CursorReportFilterTest, AnswerToTheDoorsRequestPassesOnce) {
  CursorReportFilter f;
  std::string out;
  f.NoteSent(kRequest, 1000);
  f.Receive("\x1b[12;", 1100, out);
  EXPECT_EQ(out, "");  // held until complete
  f.Receive("40R", 1120, out);
  EXPECT_EQ(out, "\x1b[12;40R");
  // The output still holds the first report, so an unchanged string means this one was removed.
  f.Receive("\x1b[12;40R", 1200, out);  // a second answer is late whatever its time
  EXPECT_EQ(out, "\x1b[12;40R");
}

TEST(CursorReportFilterTest, AnswerAfterTheWindowRemoved) {
  CursorReportFilter f;
  std::string out;
  f.NoteSent(kRequest, 1000);
  // One millisecond past the window, counted from the time given to NoteSent.
  f.Receive("\x1b[12;40R", 1000 + CursorReportFilter::kAnswerWindowMs + 1, out);
  EXPECT_EQ(out, "");
}

TEST(CursorReportFilterTest, OnlyTheRequestItselfOpensTheWindow) {
  struct Case {
    std::vector<std::string> sends;
    bool answerPasses;
  };
  for (const Case& c :
       {Case{{"\x1b[2J\x1b", "[6", "n"}, true},  // split across sends
        Case{{"\x1b[6m\x1b[5n\x1b[[6n"}, false}, Case{{"\x1b[6"}, false},
        Case{{"art\x1b[1;1H\x1b[6n and more"}, true},                  // amid other sequences
        Case{{"\x1b[6", "\x1b[6n"}, true}, Case{{"6\x1b[6n6"}, true},  // a "6" on either side
        Case{{"\x1b[36m\x1b[46m6n"}, false}}) {
    CursorReportFilter f;
    // The pieces go to one filter, so its match has to carry over from send to send. In the pair
    // "\x1b[6", "\x1b[6n" the second escape must restart the match.
    for (const std::string& piece : c.sends) f.NoteSent(piece, 1000);
    std::string out;
    // The report comes 500 ms after the sends, so a removal here is due to the bytes sent and not
    // to lateness.
    f.Receive("\x1b[1;1R", 1500, out);
    EXPECT_EQ(out, c.answerPasses ? "\x1b[1;1R" : "") << c.sends.front();
  }
}

TEST(CursorReportFilterTest, HeldBytesWaitForTheGap) {
  CursorReportFilter f;
  std::string out;
  f.Receive("\x1b[", 1000, out);
  EXPECT_EQ(f.MsUntilRelease(1000), CursorReportFilter::kGapMs);
  f.Release(1000 + CursorReportFilter::kGapMs - 1, out);
  EXPECT_EQ(out, "");
  f.Receive("5", 1100, out);  // each byte starts the gap again
  // The gap now counts from the byte at 1100, so the time that would have released the first two
  // bytes is 100 ms too early.
  f.Release(1000 + CursorReportFilter::kGapMs, out);
  EXPECT_EQ(out, "");
  f.Release(1100 + CursorReportFilter::kGapMs, out);
  EXPECT_EQ(out, "\x1b[5");
  // With nothing held there is no release to wait for, which is reported as -1.
  EXPECT_EQ(f.MsUntilRelease(2000), -1);
}

TEST(CursorReportFilterTest, DiscardDropsHeldBytes) {
  CursorReportFilter f;
  std::string out;
  f.Receive("\x1b[12", 1000, out);
  f.Discard();
  // With its start dropped, the rest has no escape to make it a report, so it passes at once as
  // plain input.
  f.Receive(";40R", 1010, out);
  EXPECT_EQ(out, ";40R");
}

}  // namespace
}  // namespace tarvo
