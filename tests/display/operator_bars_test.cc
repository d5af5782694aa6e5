// The operator's status bar, rendered by a terminal emulator from the
// console's bytes and checked cell by cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "display/clear_screen.h"
#include "display/status_line.h"
#include "door/help_line.h"
#include "support/fakes.h"
#include "support/operator_bars_fixture.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::Bars;
using testing::RowOf;
using testing::VtermScreen;

// The fixture's caller logged on at 09:50 and the clock reads 10:05, which gives 15 minutes used
// on row 24 and 55 left on row 25. Both rows are compared whole, so a stray character between the
// fields fails the test as well.
TEST(StatusLine, DoorSysCaller) {
  Bars b;
  VtermScreen& screen = b.Draw();
  EXPECT_EQ(screen.RowText(24),
            RowOf({{1, "7 (38400E) JOHN DOE"}, {35, "Tarvo 2.1"}, {71, " 15"}, {75, "09:50"}}));
  EXPECT_EQ(screen.RowText(25), RowOf({{1, "G"},
                                       {3, "(07/01/95)"},
                                       {15, "Sec(0)=110"},
                                       {27, "Times On=42  Up:Dn=3:12"},
                                       {55, "CP437"},
                                       {60, "HOME=Help"},
                                       {71, " 55"},
                                       {75, "10:05"}}));
  // The node number's field is two cells wide and highlighted in full, even when the number is the
  // single digit 7.
  for (int col : {1, 2}) {
    EXPECT_EQ(screen.CellAt(24, col).fg, 14);
    EXPECT_EQ(screen.CellAt(24, col).bg, 4);
  }
  // These cells sample the plain colours next to the node number, at the title, in the flag's
  // column 74 and at the ends of the rows. Column 74 must not blink here, unlike in the PCBoard
  // test below.
  for (auto [row, col] : {std::pair{24, 3}, {24, 40}, {24, 74}, {24, 80}, {25, 1}, {25, 80}}) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
    EXPECT_EQ(screen.CellAt(row, col).fg, 0);
    EXPECT_EQ(screen.CellAt(row, col).bg, 7);
    EXPECT_FALSE(screen.CellAt(row, col).blink);
  }
  // Drawing also stores the two figures in the caller's record, so StatusLine has an effect beyond
  // the screen.
  EXPECT_EQ(b.f.caller.MinutesUsed, 15);
  EXPECT_EQ(b.f.caller.MinutesLeft, 55);
  EXPECT_EQ(b.f.line.sent, "\x1b[1;37;40m\x1b[2J\x1b[H") << "the bars never reach the caller";
}

// A two-digit node fills both highlighted cells, so the bracket in column 3 is the first plain
// one. The flag takes only column 74, and the logon time beside it must neither move nor blink.
// With AnsiDetected off, row 25 starts with "A" where the ANSI caller has "G".
TEST(StatusLine, PcboardCallerShowsTheBlinkingSysopNextFlag) {
  Bars b;
  b.f.caller.DropFileKind = kPcboardSys;
  b.f.caller.SysopNextFlag = "Y";
  b.f.caller.NodeNumber = 12;
  b.f.caller.AnsiDetected = false;
  VtermScreen& screen = b.Draw();
  EXPECT_EQ(screen.Text(24, 1, 3), "12(");
  EXPECT_EQ(screen.CellAt(24, 2).bg, 4);
  EXPECT_EQ(screen.CellAt(24, 3).bg, 7);
  const VtermScreen::Cell flag = screen.CellAt(24, 74);
  EXPECT_EQ(flag.text, "Y");
  EXPECT_TRUE(flag.blink);
  EXPECT_EQ(flag.fg, 0);
  EXPECT_EQ(flag.bg, 7);
  EXPECT_FALSE(screen.CellAt(24, 75).blink);
  EXPECT_EQ(screen.Text(24, 75, 5), "09:50");
  EXPECT_EQ(screen.Text(25, 1, 1), "A");
}

// The baseline caller's speed carries an "E" inside the brackets, which must go once the call is
// local. The blank at the end of the expected text pins where the name stops.
TEST(StatusLine, LocalCallerNeverShowsTheErrorCorrection) {
  Bars b;
  b.f.caller.ConnectSpeed = "LOCAL";
  b.f.caller.LocalMode = true;
  EXPECT_EQ(b.Draw().Text(24, 1, 19), "7 (LOCAL) JOHN DOE ");
}

// A host that names the line itself (DOOR_LINE) makes every run remote, also
// one whose drop file says local: the bar then shows the speed the file gives
// or, when it gives none, what the line is, never "LOCAL".
struct RemoteSpeedCase {
  const char* name;
  // The speed as the drop file gave it; an empty string, "0" and "LOCAL" all count as no speed,
  // and the bar then shows lineName.
  const char* givenSpeed;
  const char* lineName;
  const char* shown;
};

const RemoteSpeedCase kRemoteSpeeds[] = {
    {.name = "FileGivesASpeed", .givenSpeed = "38400", .lineName = "TELNET", .shown = "(38400) "},
    {.name = "FileGivesNone", .givenSpeed = "", .lineName = "TELNET", .shown = "(TELNET) "},
    {.name = "FileGivesLocal", .givenSpeed = "LOCAL", .lineName = "PTY", .shown = "(PTY) "},
    {.name = "FileGivesZero", .givenSpeed = "0", .lineName = "PTY", .shown = "(PTY) "},
    {.name = "OnStandardIo", .givenSpeed = "", .lineName = "STDIO", .shown = "(STDIO) "},
};

class RemoteByTheHost : public ::testing::TestWithParam<RemoteSpeedCase> {};

TEST_P(RemoteByTheHost, ShowsTheFilesSpeedOrTheLine) {
  const RemoteSpeedCase& c = GetParam();
  Bars b;
  // ConnectSpeed says local while LocalMode is off, the conflict this suite is about.
  // ErrorCorrected is cleared so that no "E" follows the speed in the expected text.
  b.f.caller.ConnectSpeed = "LOCAL";
  b.f.caller.GivenSpeed = c.givenSpeed;
  b.f.caller.LocalMode = false;
  b.f.caller.ErrorCorrected = false;
  b.f.line.name = c.lineName;
  const std::string expected = std::string("7 ") + c.shown + "JOHN DOE";
  EXPECT_EQ(b.Draw().Text(24, 1, static_cast<int>(expected.size())), expected);
  // The bar may choose what to show, but must not put that choice into the record.
  EXPECT_EQ(b.f.caller.ConnectSpeed, "LOCAL") << "the record, and so the write-back, changed";
}

INSTANTIATE_TEST_SUITE_P(Speeds, RemoteByTheHost, ::testing::ValuesIn(kRemoteSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Times On is padded to three characters when it has one digit, and grouped with a comma from four
// digits. The 27 columns compared are exactly the longest case: 9 for "Times On=", 6 for "12,345"
// and 12 for the rest.
TEST(StatusLine, NumberFormats) {
  const std::pair<int, const char*> timesOn[] = {{5, " 5 "},      {42, "42"},        {100, "100"},
                                                 {1234, "1,234"}, {12345, "12,345"}, {-3, "-3 "}};
  for (const auto& [value, shown] : timesOn) {
    SCOPED_TRACE(value);
    Bars b;
    b.f.caller.TimesOn = static_cast<int16_t>(value);
    EXPECT_EQ(b.Draw().Text(25, 27, 27),
              RowOf({{1, std::string("Times On=") + shown + "  Up:Dn=3:12"}}).substr(0, 27));
  }
  // minutes, and the text from column 70 (a number too wide carries "%")
  const struct {
    int minutes;
    const char* shown;
  } minutes[] = {{5, "   5"}, {999, " 999"}, {1000, "1000"}, {9999, "9999"}, {12345, "%123"}};
  for (const auto& m : minutes) {
    SCOPED_TRACE(m.minutes);
    Bars b;
    // Both clocks are made to show the same number. At 10:05, minute 605 of the day, five minutes
    // have come off MinutesRemaining, so m + 5 leaves m; a logon at 605 - m gives m used. For 1000
    // that logon is minute -395, so the record must accept negative minutes.
    b.f.caller.MinutesRemaining = static_cast<int16_t>(m.minutes + 5);
    b.f.caller.LogonMinute = static_cast<int16_t>(605 - m.minutes);
    VtermScreen& screen = b.Draw();
    EXPECT_EQ(screen.Text(25, 70, 4), m.shown);
    EXPECT_EQ(screen.Text(24, 70, 4), m.shown);
  }
}

// The caller's character set stands at the end of the counts' cells where
// they leave room for it; counts that need the room keep it, and no field moves.
TEST(StatusLine, CharsetWhereTheCountsLeaveRoom) {
  const struct {
    const char* name;
    CallerCharset charset;
    int uploads;
    // The charset needs columns 55 to 59 and a blank before it. With 12345 uploads the counts end
    // in column 53 and it fits; with 123456 they end in column 54 and it is left out.
    const char* shown;  // columns 27 to 59
  } cases[] = {
      {"Cp437", CallerCharset::kCp437, 3, "Times On=42  Up:Dn=3:12     CP437"},
      {"Utf8", CallerCharset::kUtf8, 3, "Times On=42  Up:Dn=3:12     UTF-8"},
      {"JustRoom", CallerCharset::kUtf8, 12345, "Times On=42  Up:Dn=12345:12 UTF-8"},
      {"NoRoom", CallerCharset::kUtf8, 123456, "Times On=42  Up:Dn=123456:12     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bars b;
    b.f.caller.Charset = c.charset;
    b.f.caller.Uploads = c.uploads;
    VtermScreen& screen = b.Draw();
    EXPECT_EQ(screen.Text(25, 27, 33), c.shown);
    EXPECT_EQ(screen.Text(25, 60, 9), "HOME=Help");
  }
}

TEST(StatusLine, TitleMakesWayForALongName) {
  const struct {
    const char* name;
    // The 29-letter name starts in column 11 after "7 (LOCAL) " and ends in column 39. Two blanks
    // must follow, so the title moves from column 35 to 42.
    int titleCol;
  } cases[] = {{"JOHN", 35}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bars b;
    b.f.caller.ConnectSpeed = "LOCAL";
    b.f.caller.LocalMode = true;
    b.f.caller.UserName = c.name;
    VtermScreen& screen = b.Draw();
    EXPECT_EQ(screen.Text(24, c.titleCol, 9), "Tarvo 2.1");
    EXPECT_EQ(screen.Text(24, c.titleCol - 2, 2), "  ");
  }
}

TEST(StatusLine, ClocksOnlyRefreshLeavesTheRestAlone) {
  Bars b;
  b.Draw();
  // The new name is bait: a clocks-only refresh must leave the old one standing on row 24.
  b.f.caller.UserName = "SOMEONE ELSE";
  // The session's position is where the console's cursor must stand again after the bar has been
  // drawn.
  b.s.cursorRow = 12;
  b.s.cursorCol = 34;
  b.f.clock.SetTimeOfDay(10, 7, 0);
  const StatusBar drawn = StatusLine(b.s, StatusBar::kClocksOnly);
  VtermScreen& screen = b.Render();
  EXPECT_EQ(drawn, StatusBar::kClocksOnly);
  EXPECT_EQ(screen.Text(24, 1, 19), "7 (38400E) JOHN DOE");
  // Two minutes after the first draw, the minutes used go from 15 to 17 and those left from 55 to
  // 53.
  EXPECT_EQ(screen.Text(24, 71, 3), " 17");
  EXPECT_EQ(screen.Text(25, 71, 3), " 53");
  EXPECT_EQ(screen.Text(25, 75, 5), "10:07");
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorCol(), 34);
}

// A figure that gets shorter leaves nothing of the longer one behind: after
// the change, both bars read exactly as a fresh draw with the new figures.
struct ShorterCase {
  const char* name;
  std::function<void(CallerRecord&)> before;
  std::function<void(CallerRecord&)> after;
  // The refresh asked for after the change. The minutes are covered by kClocksOnly; the other
  // figures need kWhole, because a clocks-only refresh does not redraw them.
  StatusBar part;
};

// Most cases lose a digit, which would leave a stale character if the field were not padded or
// cleared. From 10000 to 9999 the "%" form for a number too wide for four columns has to disappear
// too.
TEST(StatusLine, ShowsExactlyTheCurrentFigures) {
  const ShorterCase cases[] = {
      {.name = "minutes left 1000 to 999",
       .before = [](CallerRecord& c) { c.MinutesRemaining = 1005; },
       .after = [](CallerRecord& c) { c.MinutesRemaining = 1004; },
       .part = StatusBar::kClocksOnly},
      {.name = "minutes used 1000 to 999",
       .before = [](CallerRecord& c) { c.LogonMinute = 605 - 1000; },
       .after = [](CallerRecord& c) { c.LogonMinute = 605 - 999; },
       .part = StatusBar::kClocksOnly},
      {.name = "minutes left 10000 to 9999",
       .before = [](CallerRecord& c) { c.MinutesRemaining = 10005; },
       .after = [](CallerRecord& c) { c.MinutesRemaining = 10004; },
       .part = StatusBar::kClocksOnly},
      {.name = "security level 100 to 99",
       .before = [](CallerRecord& c) { c.SecurityLevel = 100; },
       .after = [](CallerRecord& c) { c.SecurityLevel = 99; },
       .part = StatusBar::kWhole},
      {.name = "times on 12345 to 5",
       .before = [](CallerRecord& c) { c.TimesOn = 12345; },
       .after = [](CallerRecord& c) { c.TimesOn = 5; },
       .part = StatusBar::kWhole},
      {.name = "uploads and downloads 100:100 to 1:1",
       .before = [](CallerRecord& c) { c.Uploads = c.Downloads = 100; },
       .after = [](CallerRecord& c) { c.Uploads = c.Downloads = 1; },
       .part = StatusBar::kWhole},
      {.name = "a shorter name",
       .before = [](CallerRecord& c) { c.UserName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012"; },
       .after = [](CallerRecord& c) { c.UserName = "JO"; },
       .part = StatusBar::kWhole},
  };
  for (const ShorterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bars shown;
    c.before(shown.f.caller);
    shown.Draw();
    c.after(shown.f.caller);
    StatusLine(shown.s, c.part);
    shown.Render();

    Bars fresh;
    // The fresh record goes through both changes before its only draw, so it holds the same values
    // as the other one and the rows can differ only by leftovers.
    c.before(fresh.f.caller);
    c.after(fresh.f.caller);
    fresh.Draw();
    EXPECT_EQ(shown.screen.RowText(24), fresh.screen.RowText(24));
    EXPECT_EQ(shown.screen.RowText(25), fresh.screen.RowText(25));
  }
}

TEST(StatusLine, LeavesTheTextWindowScrollingAboveTheBars) {
  Bars b;
  b.Draw();
  const std::string row24 = b.screen.RowText(24);
  const std::string row25 = b.screen.RowText(25);
  // Row 23 is the last row above the bars, so each of the three line ends scrolls the window by
  // one and "line" climbs from row 23 to row 20. If the bar lost the scroll region, rows 24 and 25
  // would move with it.
  b.s.cursorRow = 23;
  StatusLine(b.s, StatusBar::kWhole);
  b.console.Write("line\r\n\r\n\r\n");
  VtermScreen& screen = b.Render();
  EXPECT_EQ(screen.Text(20, 1, 4), "line");
  EXPECT_EQ(screen.RowText(24), row24);
  EXPECT_EQ(screen.RowText(25), row25);
}

// The minutes left must be worked out before the display is checked: at 10:20 they are 40, though
// nothing is drawn. The dump's 24 line ends are those between 25 empty rows.
TEST(StatusLine, WithoutLocalDisplayOnlyTheTimeIsKept) {
  Bars b;
  b.f.caller.LocalDisplay = false;
  b.f.clock.SetTimeOfDay(10, 20, 0);
  StatusLine(b.s, StatusBar::kWhole);
  EXPECT_EQ(b.f.caller.MinutesLeft, 40);
  EXPECT_EQ(b.Render().Dump(), std::string(24, '\n'));
}

TEST(StatusLine, ReplacesTheHelpBar) {
  Bars b;
  b.Draw();
  HelpLine(b.s);
  ASSERT_TRUE(b.s.helpShown);
  // The help text covers the bar, so refreshing the clocks alone would leave it there. StatusLine
  // widens the request to kWhole, reports that in its result and clears helpShown.
  EXPECT_EQ(StatusLine(b.s, StatusBar::kClocksOnly), StatusBar::kWhole);
  EXPECT_FALSE(b.s.helpShown);
  VtermScreen& screen = b.Render();
  EXPECT_EQ(screen.RowText(24),
            RowOf({{1, "7 (38400E) JOHN DOE"}, {35, "Tarvo 2.1"}, {71, " 15"}, {75, "09:50"}}));
  EXPECT_EQ(screen.Text(25, 60, 9), "HOME=Help");
}

}  // namespace
}  // namespace tarvo
