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

// What an input takes and how it echoes it; a call names only what differs,
// e.g. {.maxLength = 2, .timeLimit = 180, .fg = 12}.
struct InputField {
  int16_t maxLength = 0;  // the input ends at this many characters; 0: no limit
  int32_t timeLimit = 0;  // seconds from the call (its absolute value); 0: none
  int16_t fg = 15;        // the echo's colours
  int16_t bg = 0;
};

// Does not return when the call ends meanwhile (carrier, time, inactivity, the
// operator's exit key). The line being typed is the session's inputText.
InputResult DoorInput(Session& s, const InputField& field);

// lastKeyCode := the key's first two bytes (padded with NULs) as a
// little-endian 16-bit number.
void SetKeyCode(Session& s, std::string_view keyText);

}  // namespace tarvo
