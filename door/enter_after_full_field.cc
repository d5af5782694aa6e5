// The Enter after a full field is looked for briefly, in the typist's pause,
// and anything else read meanwhile is kept for the next input, so no key is
// lost or given to the wrong prompt.
#include "door/enter_after_full_field.h"

#include <string>

#include "base/day_clock.h"

namespace tarvo {
namespace {

// Long enough for the Enter of a caller typing at speed, short enough that a
// caller who meant the two keys alone does not feel the wait.
constexpr int kTypistPauseMs = 400;

// The next key from one side, as a text ("" when none).
std::string NextKey(Session& s, bool local) {
  if (local) return s.console.PollKey();
  const unsigned char byte = s.line.Read();
  return byte == 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

}  // namespace

void TakeEnterAfterFullField(Session& s, bool local) {
  if (local ? !s.keptLocalKey.empty() : s.caller.LocalMode || s.keptModemByte != 0) return;
  std::string key = NextKey(s, local);
  if (key.empty()) {
    s.wait.Wait(kTypistPauseMs);
    key = NextKey(s, local);
  }
  if (key == "\r") {
    s.lastKeyTime = SecondsOfDay(s.clock);
    key = NextKey(s, local);
    if (key == "\n") key.clear();
  }
  if (local) {
    s.keptLocalKey = key;
  } else {
    s.keptModemByte = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  }
}

}  // namespace tarvo
