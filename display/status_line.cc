// The operator's status bar on rows 24 and 25 of the local screen: who is on
// line and how much time is left. Drawn on the local console only.
#include <string>

#include "base/time_text.h"
#include "display/display.h"
#include "display/operator_bars.h"
#include "display/signed_number.h"
#include "display/time_left.h"

namespace tarvo {

namespace {

constexpr int kClocksOnly = 2;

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
  return SignedNumberText(timesOn);
}

// Four columns from 70 above 999, three from 71 otherwise.
void WriteMinutes(Console& console, int row, int minutes) {
  if (minutes > 999) {
    WriteAt(console, row, 70, NumberField(minutes, 4, false));
  } else {
    WriteAt(console, row, 71, NumberField(minutes, 3, false));
  }
}

void WriteTimeOfDay(Console& console, const LocalTime& now) { WriteAt(console, 25, 75, HhMm(now)); }

// Row 24: node, speed and name, the door's title, minutes used, the sysop-next
// flag of the PCBoard kinds, the logon time.
void DrawCallerRow(Console& console, const CallerRecord& caller) {
  int column = 1 + WriteNodeField(console, caller);
  std::string who = "(" + caller.ConnectSpeed;
  if (!caller.LocalMode && caller.ErrorCorrected) who += "E";
  who += ") " + caller.UserName;
  console.SetColor(0, 7);
  console.WriteText(who);
  column += static_cast<int>(who.size());

  const int titleLength = static_cast<int>(caller.ProgramTitle.size() + caller.VersionText.size());
  // A start below 1 always lies left of the column reached, so truncating the
  // division gives the same result as rounding down.
  int start = (79 - titleLength) / 2;
  if (column > start) start = column + 2;
  WriteAt(console, 24, start, caller.ProgramTitle);
  console.WriteText(caller.VersionText);

  WriteMinutes(console, 24, caller.MinutesUsed);
  if (caller.DropFileKind == kPcboardSys || caller.DropFileKind == kUsersSys) {
    console.SetColor(16, 7);
    WriteAt(console, 24, 74, caller.SysopNextFlag);
    console.SetColor(0, 7);
  }
  WriteAt(console, 24, 75, caller.LogonTime);
}

// Row 25: graphics, last call, security, calls, files, the help hint, minutes
// left and the clock.
void DrawRecordRow(Console& console, const CallerRecord& caller, const LocalTime& now) {
  WriteAt(console, 25, 1, caller.AnsiDetected ? "G" : "A");
  WriteAt(console, 25, 3, "(" + caller.LastCallDate + ")  ");
  // The number in the parentheses has no source in the door.
  WriteAt(console, 25, 15, "Sec(0)=" + std::to_string(caller.SecurityLevel));
  WriteAt(console, 25, 27, "Times On=" + TimesOnText(caller.TimesOn));
  console.WriteText("  Up:Dn=" + std::to_string(caller.Uploads) + ":" +
                    std::to_string(caller.Downloads));
  WriteAt(console, 25, 60, "HOME=Help");
  WriteMinutes(console, 25, caller.MinutesLeft);
  WriteTimeOfDay(console, now);
}

}  // namespace

void StatusLine(Session& s, int16_t& mode) {
  CallerRecord& caller = s.caller;
  const LocalTime now = s.clock.Now();
  UpdateTimeLeftAt(caller, now);
  if (!caller.LocalDisplay) {
    s.console.SetScrollRegion(1, kTextBottomRow);
    s.console.SetColor(7, 0);
    return;
  }
  s.console.SetScrollRegion(1, kScreenBottomRow);
  if (caller.HelpShown) {
    mode = 1;
    caller.HelpShown = false;
    BlankOperatorBars(s.console);
  }
  if (mode == kClocksOnly) {
    s.console.SetColor(0, 7);
    WriteMinutes(s.console, 24, caller.MinutesUsed);
    WriteMinutes(s.console, 25, caller.MinutesLeft);
    WriteTimeOfDay(s.console, now);
  } else {
    DrawCallerRow(s.console, caller);
    DrawRecordRow(s.console, caller, now);
  }
  ReturnToTextWindow(s.console, caller);
  s.console.SetColor(7, 0);
}

void StatusLine(Session& s, int mode) {
  int16_t local = static_cast<int16_t>(mode);
  StatusLine(s, local);
}

}  // namespace tarvo
