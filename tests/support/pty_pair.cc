// The pair is opened with openpty and both ends closed on exec, so a door
// started by a test inherits only what the test hands it.
#include "support/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tarvo::testing {

PtyPair::PtyPair() {
  winsize size{25, 80, 0, 0};
  std::array<char, 128> name{};
  if (openpty(&master, &slave, name.data(), nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  slavePath = name.data();
  for (int fd : {master, slave}) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (slave >= 0) close(slave);
}

void PtyPair::CloseMaster() {
  if (master >= 0) close(master);
  master = -1;
}

termios PtyPair::Settings() const {
  termios t{};
  tcgetattr(slave, &t);
  return t;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace tarvo::testing
