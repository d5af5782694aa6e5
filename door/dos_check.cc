// The release is read with from_chars rather than a parse that could throw,
// since a host's release text may hold anything after its numbers.
#include "door/dos_check.h"

#include <charconv>

#include "door/check_time.h"
#include "door/exit_door.h"
#include "door/start_message.h"

namespace tarvo {

namespace {

// Reads the decimal number at the front of text and steps past it; -1 when
// there is none.
int TakeNumber(std::string_view& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return -1;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

}  // namespace

DosVersionNumber DosVersion(std::string_view kernelRelease) {
  const int first = TakeNumber(kernelRelease);
  int second = 0;
  if (!kernelRelease.empty() && kernelRelease.front() == '.') {
    kernelRelease.remove_prefix(1);
    second = TakeNumber(kernelRelease);
  }
  if (second < 0 || second > INT16_MAX) second = 0;
  if (first < 3 || first > INT16_MAX) return {};
  return {static_cast<int16_t>(first), static_cast<int16_t>(second)};
}

void RequireDosMajor(Session& s, int16_t major) {
  if (major >= 3) return;
  AlsoTellStandardError(s, "This program requires the use of DOS 3.x and above!!");
  s.console.Bell();
  s.console.ClearScreen();
  s.console.MoveCursor(1, 1);
  s.console.Write("\r\nThis program requires the use of DOS 3.x and above!!\r\n");
  s.console.Bell();
  PauseSeconds(s, 3);
  ExitDoor(s, Farewell::kNone, EndReason::kStartRefused);
}

}  // namespace tarvo
