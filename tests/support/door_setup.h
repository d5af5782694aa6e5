// A door's start-up files for kernel and start-up tests: a DOOR.SYS with the
// fields those tests vary, and a four-line configuration naming it.
#pragma once

#include <string>
#include <vector>

namespace tarvo::testing {

struct DoorSysSetup {
  std::string port = "COM1:";  // "COM0:" runs the door locally
  std::string speed = "2400";
  bool localDisplay = true;
  std::string name = "JOHN SMITH";
  int minutesLeft = 60;
  std::string graphics = "GR";  // "NG": the caller has colour off
  std::string logonTime = "10:00";
};

// The 52 lines of a DOOR.SYS for this caller.
std::vector<std::string> DoorSysLines(const DoorSysSetup& caller);

// Writes dir/DOOR.SYS and dir/tarvo.cfg (drop file, "  My BBS  ", operator
// Sam Sysop); returns the configuration's path.
std::string WriteDoorSetup(const std::string& dir, const DoorSysSetup& caller = {});

// The file's lines, split at CR LF.
std::vector<std::string> ReadCrLfLines(const std::string& path);

}  // namespace tarvo::testing
