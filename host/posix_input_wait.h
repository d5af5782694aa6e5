// The input loop's wait on the host: poll() on the line's descriptor, the
// console's keyboard and the hang-up signals' wake descriptor, with the
// loop's timeout. It comes back at once when received bytes are already
// waiting or the line has just been found gone, early enough to release a
// held partial cursor report or a held ESC of the keyboard, and, on a line
// with modem lines (whose carrier drop may wake nothing), often enough to
// look at the carrier. A wait for the line alone still tends the console
// (a sysop's list, an attach) without taking its keys.
#pragma once

#include "host/posix_line.h"
#include "seams/console.h"
#include "seams/input_wait.h"

namespace tarvo {

class PollInputWait : public InputWait {
 public:
  PollInputWait(PosixLine& line, Console& console) : line_(line), console_(console) {}
  void Wait(int timeoutMs) override { WaitFor(timeoutMs, true); }
  void WaitForLine(int timeoutMs) override { WaitFor(timeoutMs, false); }

 private:
  void WaitFor(int timeoutMs, bool keys);

  PosixLine& line_;
  Console& console_;
  bool consoleGone_ = false;   // its terminal hung up: polling it would return at once, forever
  bool lossReported_ = false;  // came back once for the line's end; later waits sleep
};

}  // namespace tarvo
