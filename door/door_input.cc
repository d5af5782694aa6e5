// Caller input, pass by pass: each pass runs the time checks, refreshes the
// operator's status bar, watches the carrier, takes at most one byte from the
// caller and one key from the operator, edits the text and carries out the
// operator's keys. Between passes that found nothing the door sleeps in the
// platform's wait, so a waiting door costs no CPU.
#include "door/door_input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "base/day_clock.h"
#include "display/print_at.h"
#include "display/status_line.h"
#include "door/caller_keys.h"
#include "door/check_time.h"
#include "door/enter_after_full_field.h"
#include "door/local_backspace.h"
#include "door/operator_chat.h"
#include "door/operator_commands.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

// An idle pass's wait where the clock cannot tell where in its second it
// stands: short enough that no second of the status refresh and no time
// check is missed.
constexpr int kIdleWaitMs = 50;
constexpr int kRightEdge = 80;
// The most bytes a pass takes from the line: its receive buffer.
constexpr int kMostBytesAPass = 2048;

// What one pass took in, and when.
struct Pass {
  int32_t now = 0;
  std::string modemKey;
  std::string localKey;
};

void Finish(Session& s) {
  if (s.skipNewline) {
    s.skipNewline = false;
    return;
  }
  NewLines(s, 1);
}

void RefreshStatus(Session& s, int32_t now) {
  if (now % 30 == 0) {
    StatusLine(s, StatusBar::kClocksOnly);
  } else if (now % 181 == 0) {
    StatusLine(s, StatusBar::kWhole);
  }
}

// A UTF-8 caller's bytes above DEL are the PC forms of what was typed (the
// line took them from its characters); from a PC caller they are ignored.
bool TypesHighBytes(const CallerRecord& c) { return c.Charset == CallerCharset::kUtf8; }

// A byte from the caller that no input takes: a control byte other than
// Backspace and Enter, or one above DEL unless the caller types those (a NUL
// counts as none).
bool IgnoredByte(unsigned char byte, bool highBytes) {
  return (byte > 127 && !highBytes) || (byte < 32 && byte != '\b' && byte != '\r');
}

bool IgnoredKey(const std::string& key, bool highBytes) {
  return !key.empty() && IgnoredByte(static_cast<unsigned char>(key[0]), highBytes);
}

// The ignored bytes that are keys of their own, whatever comes next: all but
// ESC, which may start a sequence, and NUL, which is no key.
const Line::ByteSet& PlainIgnoredBytes(bool highBytes) {
  static const auto kSets = [] {
    std::array<Line::ByteSet, 2> sets;
    for (int b = 1; b < 256; ++b) {
      if (b == '\x1b') continue;
      for (const bool high : {false, true}) {
        sets[high ? 1 : 0][static_cast<size_t>(b)] =
            IgnoredByte(static_cast<unsigned char>(b), high);
      }
    }
    return sets;
  }();
  return kSets[highBytes ? 1 : 0];
}

// The key a local key won last pass, else the caller's next key from the
// line (a NUL byte cannot be told from none and counts as nothing; DEL, what
// most terminal programs send for the Backspace key, is one).
// A run of ignored keys already waiting is taken in this one pass, up to the
// first key that counts, which is kept for the next pass: a pass for each
// would end the same (nothing echoed or typed, the last one's key code kept),
// and a flood of them would cost a pass a byte. At most a receive buffer's
// worth goes in one pass, so the time checks still run while it lasts; a
// run of them outside a sequence is taken from the line in one step.
std::string TakeModemKey(Session& s) {
  if (s.caller.LocalMode) return {};
  const bool highBytes = TypesHighBytes(s.caller);
  int budget = kMostBytesAPass;
  std::string key = s.keptModemByte != 0
                        ? std::string(1, static_cast<char>(std::exchange(s.keptModemByte, 0)))
                        : NextCallerKey(s, budget);
  while (IgnoredKey(key, highBytes) && budget > 0) {
    if (!s.callerKeys.Holding()) {
      const Line::Run run =
          s.line.TakeRun(PlainIgnoredBytes(highBytes), static_cast<size_t>(budget));
      if (run.count > 0) {
        budget -= static_cast<int>(run.count);
        key.assign(1, static_cast<char>(run.last));
        continue;
      }
    }
    std::string next = NextCallerKey(s, budget);
    if (next.empty()) break;
    if (!IgnoredKey(next, highBytes)) {
      s.keptModemByte = static_cast<unsigned char>(next[0]);
      break;
    }
    key = std::move(next);
  }
  return key;
}

// The caller's cursor keys arrive as the bare scan-code bytes H, P, K, M, or
// as sequences that NextCallerKey turns into them.
std::optional<InputEnd> CursorKey(int16_t code) {
  switch (code) {
    case 72:
      return InputEnd::kCursorUp;
    case 80:
      return InputEnd::kCursorDown;
    case 75:
      return InputEnd::kCursorLeft;
    case 77:
      return InputEnd::kCursorRight;
    default:
      return std::nullopt;
  }
}

bool IsTypedCharacter(std::string_view key, bool highBytes) {
  if (key.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(key[0]);
  return byte >= 32 && (byte <= 127 || highBytes);
}

// Typed text is shown as typed: colour-code characters are not interpreted.
void EchoLiteral(Session& s, std::string_view text, const InputField& field) {
  s.literalNext = true;
  PrintAt(s, text, {.fg = field.fg, .bg = field.bg});
}

void Backspace(Session& s) {
  CallerRecord& c = s.caller;
  if (s.inputText.empty()) return;
  // Where the local backspace leaves the cursor, kept even while the display
  // is off so that the caller's next echo lands on the blanked cell.
  const ScreenCell from{s.cursorRow, s.cursorCol};
  const ScreenCell back = c.LocalDisplay ? LocalBackspace(s.console, from) : StepBack(from);
  s.cursorRow = back.row;
  s.cursorCol = back.col;
  SendToCaller(s, "\b \b");
  s.inputText.pop_back();
  s.console.MoveCursor(s.cursorRow, s.cursorCol);
  s.console.ShowCursor(true);
}

// At the right edge the last word moves to the next line and the input ends
// with the whole line as its text. False when there is no blank to break at.
bool WrapLastWord(Session& s, const InputField& field) {
  const size_t blank = s.inputText.rfind(' ');
  if (blank == std::string::npos) return false;
  const std::string word = s.inputText.substr(blank + 1);
  s.cursorCol = static_cast<int16_t>(s.cursorCol - word.size());
  EchoLiteral(s, std::string(word.size(), ' '), field);
  NewLines(s, 1);
  EchoLiteral(s, word, field);
  return true;
}

bool AcceptCharacter(Session& s, const Pass& pass, std::string_view key, const InputField& field) {
  s.lastKeyTime = pass.now;
  if (s.inChat) {
    TakeChatTurn(s,
                 pass.localKey.empty() ? Session::ChatSide::kCaller : Session::ChatSide::kOperator);
  }
  EchoLiteral(s, key, field);
  s.inputText.append(key);
  if (s.cursorCol >= kRightEdge && WrapLastWord(s, field)) return true;
  if (field.maxLength > 0 && s.inputText.size() >= static_cast<size_t>(field.maxLength)) {
    NoteFullField(s, !pass.localKey.empty());
    Finish(s);
    return true;
  }
  return false;
}

// True when the key ended the input.
bool Edit(Session& s, const Pass& pass, const InputField& field) {
  const std::string& key = pass.localKey.empty() ? pass.modemKey : pass.localKey;
  if (IsEnterOfFullField(s, key, !pass.localKey.empty())) return false;
  if (key == "\b") {
    s.lastKeyTime = pass.now;
    Backspace(s);
    return false;
  }
  if (key == "\r") {
    s.lastKeyTime = pass.now;
    Finish(s);
    return true;
  }
  const bool highBytes = pass.localKey.empty() && TypesHighBytes(s.caller);
  if (IsTypedCharacter(key, highBytes)) return AcceptCharacter(s, pass, key, field);
  return false;
}

// The time checks and the status refresh go by whole seconds: an idle pass
// sleeps until the next one begins (a key, the operator, a signal or a held
// ESC ends the wait sooner), so one pass falls in every second.
int IdleWaitMs(Session& s) {
  int64_t ms = s.clock.MsToNextSecond().value_or(kIdleWaitMs);
  if (const std::optional<int64_t> held = MsUntilCallerKey(s)) ms = std::min(ms, *held);
  return static_cast<int>(ms);
}

bool TimeLimitPassed(Session& s, int32_t start, int32_t timeLimit) {
  if (timeLimit == 0) return false;
  return SecondsSince(start, SecondsOfDay(s.clock)) > std::llabs(timeLimit);
}

// One pass of the input loop, in its fixed order; how the input ended, if it did.
std::optional<InputEnd> OnePass(Session& s, int32_t start, const InputField& field) {
  CallerRecord& c = s.caller;
  HandleCarrierEvent(s);
  int32_t lastKey = s.lastKeyTime;
  CheckTime(s, lastKey);

  Pass pass;
  pass.now = SecondsOfDay(s.clock);
  RefreshStatus(s, pass.now);
  if (!c.LocalMode && s.line.CarrierLost()) CarrierLost(s);

  pass.modemKey = TakeModemKey(s);
  SetKeyCode(s, pass.modemKey);
  if (const std::optional<InputEnd> cursorKey = CursorKey(s.lastKeyCode)) {
    s.lastKeyTime = pass.now;
    Finish(s);
    return cursorKey;
  }

  pass.localKey = s.keptLocalKey.empty() ? s.console.PollKey() : std::exchange(s.keptLocalKey, {});
  // A keyboard that has just hung up wakes no later wait.
  if (LocalConsoleLost(s)) CarrierLost(s);
  if (!pass.localKey.empty() && !pass.modemKey.empty()) {
    // The local key wins the tie; the caller's byte waits for the next pass,
    // unless a run of ignored bytes left the byte after it there: the run's
    // last byte then goes, ignored as its own pass would have ignored it.
    if (s.keptModemByte == 0) s.keptModemByte = static_cast<unsigned char>(pass.modemKey[0]);
    pass.modemKey.clear();
  }
  if (Edit(s, pass, field)) return InputEnd::kLine;

  if (!pass.localKey.empty()) {
    s.lastKeyTime = pass.now;
    SetKeyCode(s, pass.localKey);
    if (RunOperatorKey(s)) return InputEnd::kChatEnded;
  }
  // Nobody is left to press ESC: the chat ends as if it had been pressed.
  if (s.inChat && !s.console.OperatorThere()) return InputEnd::kChatEnded;

  // Read afresh: an operator command (chat, shell) may have taken minutes.
  if (TimeLimitPassed(s, start, field.timeLimit)) return InputEnd::kTimeLimit;
  if (pass.modemKey.empty() && pass.localKey.empty()) s.wait.Wait(IdleWaitMs(s));
  return std::nullopt;
}

}  // namespace

void SetKeyCode(Session& s, std::string_view keyText) {
  const auto low = keyText.size() > 0 ? static_cast<unsigned char>(keyText[0]) : 0u;
  const auto high = keyText.size() > 1 ? static_cast<unsigned char>(keyText[1]) : 0u;
  s.lastKeyCode = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

InputResult DoorInput(Session& s, const InputField& field) {
  // The caller sees all that was drawn before the wait, and each echo at once.
  const SendBatchPause sendAtOnce(s);
  s.console.ShowCursor(true);
  s.inputText.clear();
  // lastKeyTime runs on from the last key: a prompt asked again is no key,
  // or an idle caller at a re-asked prompt would never time out.
  const int32_t start = SecondsOfDay(s.clock);
  TakeWaitingEnter(s);
  for (;;) {
    if (const std::optional<InputEnd> end = OnePass(s, start, field)) {
      if (*end != InputEnd::kLine) return {*end, {}};
      return {InputEnd::kLine, s.inputText};
    }
  }
}

}  // namespace tarvo
