// The one wait of the input loop: returns when a byte may be waiting on the
// line, a key on the local keyboard, or after the timeout, so that the loop
// runs pass after pass without burning CPU while nothing happens.
#pragma once

namespace tarvo {

class InputWait {
 public:
  virtual ~InputWait() = default;
  virtual void Wait(int timeoutMs) = 0;
  // The same for the line alone: keys the operator types meanwhile stay
  // queued and do not end it.
  virtual void WaitForLine(int timeoutMs) { Wait(timeoutMs); }
};

}  // namespace tarvo
