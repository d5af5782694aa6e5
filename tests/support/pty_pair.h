// A pseudo-terminal pair for tests that play a terminal on its master side:
// 80x25, the slave in the system's default (cooked) mode, both ends closed on
// exec, the master non-blocking.
#pragma once

#include <termios.h>

#include <string>

namespace tarvo::testing {

struct PtyPair {
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  void CloseMaster();
  // The slave's settings now.
  termios Settings() const;

  int master = -1;
  int slave = -1;
  std::string slavePath;
};

bool SameSettings(const termios& a, const termios& b);

}  // namespace tarvo::testing
