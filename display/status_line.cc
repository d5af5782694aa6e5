// The operator's status bar on rows 24 and 25 of the local screen: who is on
// line and how much time is left. Drawn on the local console only.
#include "display/status_line.h"

#include <string>

#include "base/text.h"
#include "base/time_text.h"
#include "display/operator_bars.h"
#include "display/pc_utf8.h"
#include "display/time_left.h"

namespace tarvo {

namespace {

// The clocks start at column 70 of both rows.
constexpr int kClockColumn = 70;

// The number right-aligned in width columns, with commas between thousands
// when asked; a number wider than its field is written whole behind a "%".
std::string NumberField(int value, int width, bool commas) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
  if (commas) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  }
  if (value < 0) digits.insert(0, "-");
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string TimesOnText(int timesOn) {
  if (timesOn > 9999) return NumberField(timesOn, 6, true);
  if (timesOn >= 1000) return NumberField(timesOn, 5, true);
  if (timesOn >= 100) return NumberField(timesOn, 3, false);
  if (timesOn >= 10) return NumberField(timesOn, 2, false);
  return SignedDecimal(timesOn) + " ";  // a number in running text ends in a blank
}

// Every field is written over all the cells up to the next one, so that a
// figure that gets shorter leaves nothing of the longer one; a text longer
// than its cells stays whole and runs on. (No cell is blanked first: the
// operator would see the bar blink.)
std::string Padded(std::string text, int cells) {
  if (static_cast<int>(text.size()) < cells) text.append(cells - text.size(), ' ');
  return text;
}

// Four columns from 70 above 999, three from 71 otherwise, over cells columns
// from 70.
void WriteMinutes(Console& console, int row, int minutes, int cells) {
  const std::string field =
      minutes > 999 ? NumberField(minutes, 4, false) : " " + NumberField(minutes, 3, false);
  WriteAt(console, row, kClockColumn, Padded(field, cells));
}

// Row 24 from column 70: minutes used, the sysop-next flag of the PCBoard
// kinds, the logon time; row 25: minutes left and the clock.
void DrawClocks(Console& console, const CallerRecord& caller, const LocalTime& now) {
  const bool pcboard = caller.DropFileKind == kPcboardSys || caller.DropFileKind == kUsersSys;
  // Column 74 of row 24 is the flag's when there is one.
  WriteMinutes(console, 24, caller.MinutesUsed, pcboard ? 4 : 5);
  if (pcboard) {
    console.SetColor(16, 7);
    WriteAt(console, 24, 74, caller.SysopNextFlag);
    console.SetColor(0, 7);
  }
  WriteAt(console, 24, 75, Padded(caller.LogonTime, 6));
  WriteMinutes(console, 25, caller.MinutesLeft, 5);
  WriteAt(console, 25, 75, Padded(HhMm(now), 6));
}

// A run the host's DOOR_LINE made remote may have a drop file that says
// LOCAL: the bar then shows the speed the file gives, or what the line is.
std::string SpeedShown(const Session& s) {
  const CallerRecord& c = s.caller;
  if (c.LocalMode || c.ConnectSpeed != "LOCAL") return c.ConnectSpeed;
  const bool given = !c.GivenSpeed.empty() && c.GivenSpeed != "LOCAL" && c.GivenSpeed != "0";
  return given ? c.GivenSpeed : s.line.Name();
}

// Row 24 up to the clocks: node, speed and name, the door's title.
void DrawCallerRow(Session& s) {
  Console& console = s.console;
  const CallerRecord& caller = s.caller;
  const int column = 1 + WriteNodeField(console, caller);
  std::string who = "(" + SpeedShown(s);
  if (!caller.LocalMode && caller.ErrorCorrected) who += "E";
  who += ") " + caller.UserName;
  console.SetColor(0, 7);

  const int titleLength = static_cast<int>(caller.ProgramTitle.size() + caller.VersionText.size());
  // A start below 1 always lies left of the column reached, so truncating the
  // division gives the same result as rounding down.
  int start = (79 - titleLength) / 2;
  const int afterWho = column + static_cast<int>(who.size());
  if (afterWho > start) start = afterWho + 2;
  const std::string head = Padded(who, start - column) + caller.ProgramTitle + caller.VersionText;
  console.WriteText(Padded(head, kClockColumn - column));
}

// The caller's character set at the end of the counts' cells, where the
// counts leave room for it and a blank; otherwise the counts alone.
std::string WithCharset(const std::string& counts, CallerCharset charset, int cells) {
  const std::string_view name = CharsetName(charset);
  if (counts.size() + 1 + name.size() > static_cast<size_t>(cells)) return Padded(counts, cells);
  return Padded(counts, cells - static_cast<int>(name.size())) + std::string(name);
}

// Row 25 up to the clocks: graphics, last call, security, calls, files, the
// caller's character set, the help hint.
void DrawRecordRow(Console& console, const CallerRecord& caller) {
  WriteAt(console, 25, 1, caller.AnsiDetected ? "G " : "A ");
  WriteAt(console, 25, 3, Padded("(" + caller.LastCallDate + ")  ", 12));
  // The number in the parentheses has no source in the door.
  WriteAt(console, 25, 15, Padded("Sec(0)=" + std::to_string(caller.SecurityLevel), 12));
  const std::string counts = "Times On=" + TimesOnText(caller.TimesOn) +
                             "  Up:Dn=" + std::to_string(caller.Uploads) + ":" +
                             std::to_string(caller.Downloads);
  WriteAt(console, 25, 27, WithCharset(counts, caller.Charset, 33));
  WriteAt(console, 25, 60, Padded("HOME=Help", kClockColumn - 60));
}

}  // namespace

StatusBar StatusLine(Session& s, StatusBar part) {
  CallerRecord& caller = s.caller;
  const LocalTime now = s.clock.Now();
  UpdateTimeLeftAt(caller, now);
  if (!caller.LocalDisplay) {
    s.console.SetScrollRegion(1, kTextBottomRow);
    s.console.SetColor(7, 0);
    return part;
  }
  s.console.SetScrollRegion(1, kScreenBottomRow);
  if (s.helpShown) {
    part = StatusBar::kWhole;
    s.helpShown = false;
    BlankOperatorBars(s.console);
  }
  if (part == StatusBar::kClocksOnly) {
    s.console.SetColor(0, 7);
  } else {
    DrawCallerRow(s);
    DrawRecordRow(s.console, caller);
  }
  DrawClocks(s.console, caller, now);
  ReturnToTextWindow(s);
  s.console.SetColor(7, 0);
  return part;
}

}  // namespace tarvo
