#include "ballot/missing_ballot.h"

#include <string>

#include "display/display.h"
#include "door/exit_door.h"

namespace tarvo {

void RefuseMissingBallot(Session& s, const Fault& fault) {
  const std::string problem =
      fault.detail() + (fault.number() == kFileNotFound ? " is missing" : " is incomplete");
  s.console.SetColor(12, 0);
  s.console.Write("\r\n" + problem + " in the door's directory.\r\n");
  LogFault(s.clock, fault.number(), fault.location(), fault.detail());
  NewLines(s, 1);
  PrintAt(s, "Sorry, the ballot is closed for maintenance. Please try again later.", 12, 0, 0, 0, 0,
          0, 1, 1, 0);
  ExitDoor(s, "Y");
}

}  // namespace tarvo
