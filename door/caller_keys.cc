// The caller's line through the same key decoder as the operator's keyboard:
// its extended keys are kept only where they are the caller's cursor keys.
#include "door/caller_keys.h"

#include <optional>

namespace tarvo {
namespace {

constexpr char kEsc = '\x1b';

// A byte as the decoder gives one: DEL is the Backspace key (what most
// terminal programs send for it), a NUL no key at all.
std::string PlainKey(char byte) {
  if (byte == '\0') return {};
  return std::string(1, byte == '\x7f' ? '\b' : byte);
}

// The PC scan codes of the cursor keys are the codes of H, P, K and M.
bool IsCursorScanCode(unsigned char scanCode) {
  return scanCode == 'H' || scanCode == 'P' || scanCode == 'K' || scanCode == 'M';
}

}  // namespace

std::string NextCallerKey(Session& s, int& budget) {
  KeyDecoder& keys = s.callerKeys;
  // Read once, and only for a sequence: the bytes of one call arrived together.
  std::optional<int64_t> nowMs;
  const auto now = [&] {
    if (!nowMs) nowMs = s.clock.SteadyMs();
    return *nowMs;
  };
  for (;;) {
    std::string key = keys.Holding() ? keys.NextWhole() : std::string();
    if (key.empty() && budget > 0 && s.line.Available()) {
      --budget;
      const char byte = static_cast<char>(s.line.Read());
      // Only a sequence goes through the decoder: a byte outside one is the
      // caller's own (a UTF-8 caller's PC letters above DEL included).
      if (byte != kEsc && !keys.Holding()) return PlainKey(byte);
      keys.Feed(std::string_view(&byte, 1), now());
      continue;
    }
    if (key.empty() && keys.Holding()) key = keys.Next(now());
    if (key.size() != 2) return key;
    if (IsCursorScanCode(static_cast<unsigned char>(key[1]))) return std::string(1, key[1]);
  }
}

std::optional<int64_t> MsUntilCallerKey(Session& s) {
  return s.callerKeys.MsUntilExpiry(s.clock.SteadyMs());
}

}  // namespace tarvo
