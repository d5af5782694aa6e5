// Caller input with the operator's keys: the only way the door reads keys, and
// the door's heartbeat while it waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace tarvo {

// How an input ended.
enum class InputEnd : int8_t {
  kLine,       // Enter, a full field, or a word wrapped at the right edge
  kTimeLimit,  // the input's own time limit passed first
  kCursorUp,   // the caller's cursor keys, which arrive as the bytes H, P, K, M
  kCursorDown,
  kCursorLeft,
  kCursorRight,
  kChatEnded,  // the operator's ESC during a chat
};

struct InputResult {
  InputEnd end = InputEnd::kLine;
  std::string text;  // the line typed, for kLine; empty for every other end

  friend bool operator==(const InputResult&, const InputResult&) = default;
};

// Does not return when the call ends meanwhile (carrier, time, inactivity, the
// operator's exit key). The line being typed is the session's inputText.
InputResult DoorInput(Session& s, int16_t maxLength, int32_t timeLimit, int16_t foreground,
                      int16_t background);

// lastKeyCode := the key's first two bytes (padded with NULs) as a
// little-endian 16-bit number.
void SetKeyCode(Session& s, std::string_view keyText);

}  // namespace tarvo
