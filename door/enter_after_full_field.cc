// The look-out for the Enter after a full field is a deadline in the session,
// so no input waits for it: the screen the answer opens is sent at once, and
// the inputs after it drop the Enter while it still belongs to the answer.
#include "door/enter_after_full_field.h"

#include <string>
#include <utility>

#include "base/day_clock.h"
#include "door/caller_keys.h"

namespace tarvo {
namespace {

// Long enough for the Enter of a caller who types the answer and then
// reaches for Enter, short enough that one who waits for the screen and
// presses Enter for it is not ignored.
constexpr int64_t kEnterBelongsMs = 1000;
// Enough of the line to take one key, a cursor key's sequence included.
constexpr int kLongestKeyBytes = 16;

bool LookingOut(const Session& s) { return s.fullFieldEnterUntilMs >= 0; }

void DropEnter(Session& s) {
  s.lastKeyTime = SecondsOfDay(s.clock);
  s.fullFieldEnterUntilMs = -1;
}

}  // namespace

void NoteFullField(Session& s, bool local) {
  s.fullFieldLocal = local;
  s.fullFieldEnterUntilMs = s.clock.SteadyMs() + kEnterBelongsMs;
}

void TakeWaitingEnter(Session& s) {
  if (!LookingOut(s)) return;
  std::string key;
  if (s.fullFieldLocal) {
    key = s.keptLocalKey.empty() ? s.console.PollKey() : std::exchange(s.keptLocalKey, {});
  } else if (!s.caller.LocalMode) {
    int budget = kLongestKeyBytes;
    key = s.keptModemByte != 0 ? std::string(1, static_cast<char>(s.keptModemByte))
                               : NextCallerKey(s, budget);
    s.keptModemByte = 0;
  }
  if (key == "\r") {
    DropEnter(s);
    return;
  }
  if (!key.empty()) {
    s.fullFieldEnterUntilMs = -1;
    if (s.fullFieldLocal) {
      s.keptLocalKey = key;
    } else {
      s.keptModemByte = static_cast<unsigned char>(key[0]);
    }
  }
}

bool IsEnterOfFullField(Session& s, std::string_view key, bool local) {
  if (!LookingOut(s) || key.empty() || local != s.fullFieldLocal) return false;
  if (key == "\r" && s.clock.SteadyMs() <= s.fullFieldEnterUntilMs) {
    DropEnter(s);
    return true;
  }
  s.fullFieldEnterUntilMs = -1;
  return false;
}

}  // namespace tarvo
