// The door's clock checks, run at every pass of the input loop: the idle
// seconds since the last key, the minutes left, and the carrier, each
// ending the call in its own way.
#include "door/check_time.h"

#include <string>

#include "base/day_clock.h"
#include "base/fault.h"
#include "base/text.h"
#include "display/clear_screen.h"
#include "display/fixed_wait.h"
#include "display/print_at.h"
#include "door/exit_door.h"
#include "door/open_line.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

constexpr int16_t kShortestTimeout = 60;
constexpr int16_t kTimeoutForShort = 300;

bool InReinitWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// Whole minutes with a sign blank, then hundredths of a minute as they come:
// 90 seconds read "1.50", 65 seconds "1.8".
std::string TimeoutText(int16_t timeout) {
  return "Keyboard timeout after" + SignedDecimal(timeout / 60) + "." +
         Decimal((timeout % 60) * 100 / 60) + " minutes . . .";
}

[[noreturn]] void EndForInactivity(Session& s) {
  NewLines(s, 2);
  PrintAt(s, TimeoutText(s.keyboardTimeout),
          {.fg = 12, .bell = true, .newLine = true, .centre = true});
  WaitSecondsInCall(s, 3);
  ExitDoor(s, Farewell::kSay, EndReason::kKeyboardTimeout);
}

[[noreturn]] void EndForTimeUsed(Session& s) {
  NewLines(s, 1);
  PrintAt(s, "Sorry, but your time has expired!",
          {.fg = 12, .bell = true, .newLine = true, .centre = true});
  ExitDoor(s, Farewell::kSay, EndReason::kTimeUsedUp);
}

// Closes and reopens the line while the caller is idle, on a line with a
// port to reset (elsewhere closing would only stop the echo of keys typed
// meanwhile). The carrier watch is off meanwhile, and a carrier found gone
// afterwards ends the call. A line that cannot be opened again (a serial
// adapter pulled out) has lost its carrier too: the call ends the same way,
// not with a fault.
void ReinitializeLine(Session& s) {
  s.carrierEventArmed = false;
  s.line.Close();
  WaitSecondsInCall(s, 2);
  bool reopened = true;
  try {
    OpenCallerLine(s);
  } catch (const Fault&) {
    reopened = false;
  }
  if (!reopened || s.line.CarrierLost()) CarrierLost(s);
  s.carrierEventArmed = true;
}

}  // namespace

void CheckTime(Session& s, int32_t& lastKey) {
  CallerRecord& c = s.caller;
  const int32_t now = SecondsOfDay(s.clock);
  if (lastKey < 1) lastKey = now;
  // Modulo one day, so that a wait across midnight still times out.
  const int32_t idle = SecondsSince(lastKey, now);
  if (s.keyboardTimeout < kShortestTimeout) s.keyboardTimeout = kTimeoutForShort;
  if (idle > s.keyboardTimeout) EndForInactivity(s);
  if (c.MinutesLeft < 2) EndForTimeUsed(s);
  s.console.MoveCursor(s.cursorRow, s.cursorCol);
  if (!c.LocalMode && InReinitWindow(idle) && s.line.HasPortToReopen()) ReinitializeLine(s);
}

void CarrierLost(Session& s) {
  // Further carrier events are held back while the call ends.
  s.carrierEventArmed = false;
  CallerRecord& c = s.caller;
  if (c.LocalDisplay) {
    ClearScreen(s, 0);
    s.console.SetColor(12, 0);
    s.console.MoveCursor(10, 20);
    s.console.Write("Carrier lost ...");
    s.console.SetColor(11, 0);
    s.console.WriteText(" Loading " + c.BbsName);
    s.console.Write("\r\n");
  }
  ExitDoor(s, Farewell::kNone, EndReason::kCarrierLost);
}

bool LocalConsoleLost(const Session& s) { return s.caller.LocalMode && s.console.HungUp(); }

bool PauseSeconds(Session& s, int n) {
  if (n <= 0) return true;
  const SendBatchPause shownBeforeThePause(s);
  return SleepUnless(s.clock, int64_t{n} * 1000, [&s] {
    s.console.Tend();
    return s.line.CarrierLost() || LocalConsoleLost(s);
  });
}

void WaitSecondsInCall(Session& s, int n) {
  if (!PauseSeconds(s, n)) CarrierLost(s);
}

void HandleCarrierEvent(Session& s) {
  // Without a line of the door's own, the event can only be a hang-up signal.
  const bool event = s.line.TakeCarrierEvent();
  if (event && (s.carrierEventArmed || !s.portOpened)) CarrierLost(s);
  if (LocalConsoleLost(s)) CarrierLost(s);
}

}  // namespace tarvo
