// The operator's keys: one table of key code, name and command, read by the
// dispatch. The small commands live here; the chat and the shell have files
// of their own.
#include "door/operator_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "display/operator_bars.h"
#include "display/put_back.h"
#include "display/status_line.h"
#include "door/exit_door.h"
#include "door/help_line.h"
#include "door/operator_chat.h"
#include "door/operator_shell.h"
#include "dropfile/caller_record.h"

namespace tarvo {
namespace {

constexpr char kEsc = '\x1b';

// Extended keys come as NUL plus the scan code, so their code is scan * 256.
constexpr int16_t Extended(int scanCode) { return static_cast<int16_t>(scanCode * 256); }

// The operator's giving and taking of time is subtracted from the time left.
void AdjustTime(Session& s, int minutes) {
  s.caller.TimeAdjust = static_cast<int16_t>(s.caller.TimeAdjust + minutes);
  StatusLine(s, StatusBar::kClocksOnly);
}

void AdjustLevel(Session& s, int step) {
  s.caller.SecurityLevel += step;
  StatusLine(s, StatusBar::kWhole);
}

// The help bar shows the switches, so it is drawn again with the new value.
void Flip(Session& s, bool CallerRecord::*flag) {
  s.caller.*flag = !(s.caller.*flag);
  s.helpShown = false;
  HelpLine(s);
}

// Only the PCBoard kinds carry the flag; " ", "N" (sysop next) or "X" (exit
// to DOS after this caller), one excluding the other.
void FlipSysopNext(Session& s, std::string_view request) {
  CallerRecord& c = s.caller;
  if (c.DropFileKind == kPcboardSys || c.DropFileKind == kUsersSys) {
    c.SysopNextFlag = c.SysopNextFlag == request ? " " : std::string(request);
  }
  if (c.LocalDisplay) StatusLine(s, StatusBar::kWhole);
}

// A command that leaves the input running.
template <void (*Command)(Session&)>
bool GoOn(Session& s) {
  Command(s);
  return false;
}

void AddTime(Session& s) { AdjustTime(s, -5); }
void TakeTime(Session& s) { AdjustTime(s, 5); }
void RaiseLevel(Session& s) { AdjustLevel(s, 1); }
void LowerLevel(Session& s) { AdjustLevel(s, -1); }
void FlipPrinter(Session& s) { Flip(s, &CallerRecord::PrinterOn); }
void FlipPageBell(Session& s) { Flip(s, &CallerRecord::PageBell); }
void FlipCallerAlarm(Session& s) { Flip(s, &CallerRecord::CallerAlarm); }
void SysopNext(Session& s) { FlipSysopNext(s, "N"); }
void ExitAfterCaller(Session& s) { FlipSysopNext(s, "X"); }
void Dump(Session& s) { ExitDoor(s, Farewell::kSay, EndReason::kOperatorExit); }

void ChatUnlessChatting(Session& s) {
  if (!s.inChat) OperatorChat(s);
}

// ESC ends a chat line, and with it the chat; outside a chat it is nothing.
bool EndChat(Session& s) { return s.inChat; }

constexpr std::array kOperatorKeys{
    OperatorKey{Extended(72), "Up", GoOn<AddTime>},
    OperatorKey{Extended(80), "Down", GoOn<TakeTime>},
    OperatorKey{Extended(77), "Right", GoOn<RaiseLevel>},
    OperatorKey{Extended(75), "Left", GoOn<LowerLevel>},
    OperatorKey{Extended(71), "Home", GoOn<HelpLine>},
    OperatorKey{Extended(61), "F3", GoOn<FlipPrinter>, "Print", &CallerRecord::PrinterOn},
    OperatorKey{Extended(62), "F4", GoOn<FlipPageBell>, "Page", &CallerRecord::PageBell},
    OperatorKey{Extended(63), "F5", GoOn<OperatorShell>, "Shell"},
    OperatorKey{Extended(65), "F7", GoOn<FlipCallerAlarm>, "Alarm", &CallerRecord::CallerAlarm},
    OperatorKey{Extended(66), "F8", GoOn<Dump>, "Dump"},
    OperatorKey{Extended(67), "F9", GoOn<ToggleDisplay>, "Display"},
    OperatorKey{Extended(68), "F10", GoOn<ChatUnlessChatting>, "Chat"},
    OperatorKey{Extended(49), "Alt-N", GoOn<SysopNext>},
    OperatorKey{Extended(45), "Alt-X", GoOn<ExitAfterCaller>},
    OperatorKey{kEsc, "ESC", EndChat},
};

}  // namespace

std::span<const OperatorKey> OperatorKeys() { return kOperatorKeys; }

bool RunOperatorKey(Session& s) {
  const auto key = std::ranges::find(kOperatorKeys, s.lastKeyCode, &OperatorKey::code);
  return key != kOperatorKeys.end() && key->run(s);
}

// Off: the screen is blanked and nothing of the call is written locally.
// On: the bars come back, and the caller's screen as it stands now.
void ToggleDisplay(Session& s) {
  Console& console = s.console;
  if (!s.caller.LocalDisplay) {
    s.caller.LocalDisplay = true;
    console.SetScrollRegion(1, 25);
    BlankOperatorBars(console);
    console.SetColor(7, 0);
    console.SetScrollRegion(1, 23);
    console.MoveCursor(1, 1);
    console.ShowCursor(true);
    StatusLine(s, StatusBar::kWhole);
    PutBack(s, TakePicture(s), PutBackOn::kOperatorScreen);
    return;
  }
  s.caller.LocalDisplay = false;
  console.SetScrollRegion(1, 25);
  console.SetColor(7, 0);
  console.MoveCursor(1, 1);
  console.ShowCursor(false);
  console.ClearScreen();
}

}  // namespace tarvo
