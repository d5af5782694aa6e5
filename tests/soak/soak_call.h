// One soak call from start to end: the door started as the plan says, the
// caller's and operator's streams typed, tarvo-console clients attaching,
// stalling and leaving, the ending made at its moment; then every check on
// what the door left behind.
#pragma once

#include <string>
#include <vector>

#include "soak/soak_plan.h"

namespace tarvo::soak {

struct CallResult {
  // How the call ended: the plan's ending, or the door's own end before it.
  std::string ending;
  std::vector<std::string> failures;
};

// Runs the call with the door in the ballot folder and everything of the
// call's own (node folder, configuration, sockets, sanitizer logs) in
// callDir. Failures of the harness's own checks are collected too.
CallResult RunCall(const Plan& plan, const std::string& ballotDir, const std::string& callDir);

// The exit code of tarvo-dropfile on the file (run as a host running the door
// on standard input would).
int DropFileToolExit(const std::string& path);
// The line tarvo-dropfile says the door would use for the file, as it reads
// it with no line named by the host: "none, a local run", "COM1 (...)", ...
std::string DropFileLine(const std::string& path);

}  // namespace tarvo::soak
