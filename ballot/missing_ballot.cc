// The problem is named from the fault's own detail, so the operator and the
// log say which file or line stopped the run.
#include "ballot/missing_ballot.h"

#include <string>

#include "display/clreol.h"
#include "display/print_at.h"
#include "door/error_report.h"
#include "door/exit_door.h"

namespace tarvo {

namespace {

// What the operator must put right; the detail names the file or line.
std::string Problem(const Fault& fault) {
  switch (fault.number()) {
    case kFileNotFound:
      return fault.detail() + " is missing in the door's directory.";
    case kInputPastEnd:
      return fault.detail() + " is incomplete in the door's directory.";
    case kIllegalFunctionCall:
      return fault.detail() + " must be the highest screen number, 1 or more.";
    default:  // the system's own reason, e.g. "cannot open tarvo.lst: Permission denied"
      return fault.detail() + ".";
  }
}

[[noreturn]] void Refuse(Session& s, const Fault& fault, const std::string& problem,
                         std::string_view apology) {
  // Each on a line of its own, which may hold the screen the caller was on;
  // the problem is for the operator only.
  NewLines(s, 1);
  ClrEol(s, s.cursorRow, 1, 0);
  s.console.MoveCursor(s.cursorRow, 1);
  s.console.SetColor(12, 0);
  s.console.WriteText(problem);
  s.console.Write("\r\n");
  LogFaultOrTell(s.console, s.clock, fault.number(), fault.location(), fault.detail(),
                 s.ErrorsApartFromCaller());
  NewLines(s, 1);
  ClrEol(s, s.cursorRow, 1, 0);
  PrintAt(s, apology, {.fg = 12, .newLine = true, .centre = true});
  ExitDoor(s, Farewell::kSay, EndReason::kCallerDone);
}

}  // namespace

void RefuseMissingBallot(Session& s, const Fault& fault) {
  Refuse(s, fault, Problem(fault),
         "Sorry, the ballot is closed for maintenance. Please try again later.");
}

void RefuseUncountedVote(Session& s, const Fault& fault) {
  Refuse(s, fault, fault.detail() + ": the vote was not counted.",
         "Sorry, your vote could not be recorded. Please try again later.");
}

}  // namespace tarvo
