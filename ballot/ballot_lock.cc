#include "ballot/ballot_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dropfile/fault.h"

namespace tarvo {

BallotLock::BallotLock() {
  fd_ = open("tarvo.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  if (fd_ < 0) throw Fault(FaultNumberForErrno(errno), 5, FaultModule::kKernel, "tarvo.lck");
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    close(fd_);
    throw Fault(FaultNumberForErrno(err), 5, FaultModule::kKernel, "tarvo.lck");
  }
}

BallotLock::~BallotLock() { close(fd_); }

}  // namespace tarvo
