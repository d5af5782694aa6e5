#include "door/dos_check.h"

#include "display/fixed_wait.h"
#include "door/exit_door.h"

namespace tarvo {

void RequireDosMajor(Session& s, int16_t major) {
  if (major >= 3) return;
  s.console.Bell();
  s.console.ClearScreen();
  s.console.MoveCursor(1, 1);
  s.console.Write("\r\nThis program requires the use of DOS 3.x and above!!\r\n");
  s.console.Bell();
  WaitSeconds(s.clock, s.line, 3);
  ExitDoor(s, "N");
}

}  // namespace tarvo
