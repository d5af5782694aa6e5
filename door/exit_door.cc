// Every ending passes here, so the farewell, the write-back and the line's
// release happen once and in that order, whatever asked for the end.
#include "door/exit_door.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fault.h"
#include "base/text.h"
#include "display/clreol.h"
#include "display/print_at.h"
#include "door/check_time.h"
#include "door/putsys.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

constexpr size_t kLongestMeasure = 78;

void CloseFiles(Session& s) {
  s.config.reset();
  s.doorLog.reset();
}

// Blanks that centre a line as wide as the measure text on 80 columns,
// halves going to the even neighbour.
int CentringPad(std::string_view measure) {
  const size_t width = std::min(measure.size(), kLongestMeasure);
  return ToInt16((80.0 - static_cast<double>(width)) / 2.0);
}

// A centred line: positioned by PrintAt for an ANSI caller, led by blanks
// for one without.
void FarewellLine(Session& s, std::string_view measure, const std::string& text, int fg,
                  bool newLine) {
  // The line it lands on may hold the screen the caller was on.
  ClrEol(s, s.cursorRow, 1, 0);
  if (s.caller.AnsiDetected) {
    PrintAt(s, text, {.fg = fg, .newLine = newLine, .centre = true});
  } else {
    PrintAt(s, std::string(CentringPad(measure), ' ') + text, {.fg = fg, .newLine = newLine});
  }
}

void SayFarewell(Session& s) {
  const CallerRecord& c = s.caller;
  NewLines(s, 1);
  FarewellLine(s, "Thank YOU FOR USING " + c.ProgramTitle,
               "Thank you for using ^" + c.ProgramTitle + "^", 14, true);
  NewLines(s, 1);
  const std::string bbs = Trim(c.BbsName);
  FarewellLine(s, "PLEASE WAIT WHILE " + bbs + " RELOADS.",
               "Please wait while |" + bbs + "| reloads.", 11, false);
  PrintAt(s, " ", {.newLine = true});
}

// A host may stop reading the line the moment the door has exited (WWIV's
// relay checks for that before each byte it reads) or draw its own screen
// over the farewell at once: the farewell is drained and then left on the
// caller's screen for a moment, the drop file already written back. A
// hang-up ends either wait at once.
constexpr int64_t kDrainBoundMs = 1000;
constexpr int64_t kFarewellShownMs = 1000;

void LetTheFarewellBeRead(Session& s) {
  s.line.Drain(kDrainBoundMs);
  s.line.Linger(kFarewellShownMs);
}

// Once only: a carrier lost during the farewell starts ExitDoor again.
void WriteDropFileOnce(Session& s) {
  if (s.dropFileWritten) return;
  s.dropFileWritten = true;
  PutSys(s);
}

}  // namespace

Farewell FarewellAnswer(std::string_view answer) {
  return UpperCase(answer) == "Y" ? Farewell::kSay : Farewell::kNone;
}

void ExitDoor(Session& s, Farewell farewell, EndReason reason) {
  // What a step drew goes before the farewell, and the farewell before the drain.
  const SendBatchPause sendAtOnce(s);
  CloseFiles(s);
  const bool saysFarewell = farewell == Farewell::kSay;
  if (saysFarewell) {
    SayFarewell(s);
    HandleCarrierEvent(s);
  }
  WriteDropFileOnce(s);
  const bool remote = !s.caller.LocalMode && s.portOpened;
  if (remote && saysFarewell) LetTheFarewellBeRead(s);
  if (remote) s.line.Close();
  throw ProgramEnd{reason};
}

}  // namespace tarvo
