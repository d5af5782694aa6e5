// An exclusive lock on the ballot directory for one vote, so that nodes of a
// multi-line board sharing the ballot neither lose a vote nor let one caller
// vote twice. Held for the scope; released when the door ends in any way.
#pragma once

namespace tarvo {

class BallotLock {
 public:
  BallotLock();  // waits for the lock
  ~BallotLock();
  BallotLock(const BallotLock&) = delete;
  BallotLock& operator=(const BallotLock&) = delete;

 private:
  int fd_;
};

}  // namespace tarvo
