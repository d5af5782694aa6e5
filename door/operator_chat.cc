// The operator's chat: a mode of the door in which every line both sides type
// is one nested DoorInput, shown on both screens, until the operator presses
// ESC. The minutes spent chatting are given back to the caller.
#include "door/operator_chat.h"

#include <string>

#include "base/day_clock.h"
#include "base/time_text.h"
#include "display/clear_screen.h"
#include "display/print_at.h"
#include "display/put_back.h"
#include "display/status_line.h"
#include "door/check_time.h"
#include "door/door_input.h"

namespace tarvo {
namespace {

struct ClockReading {
  std::string hhmm;
  int minuteOfDay;
};

ClockReading ReadClock(Clock& clock) {
  const LocalTime t = clock.Now();
  return {HhMm(t), t.hour * 60 + t.minute};
}

void ChatLines(Session& s) {
  s.inChat = true;
  s.chatSide = Session::ChatSide::kNobody;
  s.cursorRow = 3;
  s.cursorCol = 1;
  s.console.MoveCursor(s.cursorRow, s.cursorCol);
  for (;;) {
    const InputEnd end = DoorInput(s, {.fg = 10}).end;
    s.console.MoveCursor(s.cursorRow, s.cursorCol);
    if (end == InputEnd::kChatEnded) break;
  }
}

}  // namespace

void TakeChatTurn(Session& s, Session::ChatSide side) {
  if (s.chatSide != side && s.cursorCol > 1) {
    NewLines(s, 1);
    s.inputText.clear();
  }
  s.chatSide = side;
}

void OperatorChat(Session& s) {
  CallerRecord& c = s.caller;
  s.lastKeyTime = SecondsOfDay(s.clock);
  // The input the chat interrupted goes on with its text, as the screen put
  // back shows it.
  const std::string typed = s.inputText;
  const CallerPicture before = TakePicture(s);
  const bool savedDisplay = c.LocalDisplay;
  c.LocalDisplay = true;
  ClearScreen(s, 0);
  const ClockReading start = ReadClock(s.clock);
  PrintAt(s, "Sysop CHAT active at " + start.hhmm, {.newLine = true});

  ChatLines(s);

  s.lastKeyTime = SecondsOfDay(s.clock);
  int32_t lastKey = s.lastKeyTime;
  CheckTime(s, lastKey);
  NewLines(s, 2);
  const ClockReading end = ReadClock(s.clock);
  PrintAt(s, "Sysop CHAT ended at " + end.hhmm, {.newLine = true});
  c.TimeAdjust =
      static_cast<int16_t>(c.TimeAdjust - MinutesSince(start.minuteOfDay, end.minuteOfDay));
  StatusLine(s, StatusBar::kClocksOnly);

  s.inChat = false;
  c.LocalDisplay = savedDisplay;
  if (!c.LocalDisplay) {
    s.console.SetColor(7, 0);
    s.console.SetScrollRegion(1, 25);
    s.console.ClearScreen();
  }
  PutBack(s, before, PutBackOn::kBothScreens);
  s.inputText = typed;
}

}  // namespace tarvo
