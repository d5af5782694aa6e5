// The operator's commands, carried out from inside DoorInput.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "dropfile/caller_record.h"
#include "session/session.h"

namespace tarvo {

// One operator key: its code as SetKeyCode makes it, its name, and what it
// does. run returns true when the key ended the input (ESC during a chat).
// A key with a help text is listed on the help bar, with the switch it
// flips, if any, shown beside it.
struct OperatorKey {
  int16_t code;
  std::string_view name;
  bool (*run)(Session&);
  std::string_view help = {};
  bool CallerRecord::*shows = nullptr;
};

// Every operator key; the dispatch and the help bar read this table.
std::span<const OperatorKey> OperatorKeys();

// Acts on lastKeyCode by the operator-key table; other codes do nothing.
// Returns true when the key ended the input (ESC during a chat).
bool RunOperatorKey(Session& s);

void ToggleDisplay(Session& s);

}  // namespace tarvo
