// The console's Unix-domain socket on the host: listening at a path (mode
// 0600, a stale socket of a killed door replaced, a live one refused), the
// peer's credentials, and the connecting side for tarvo-console.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvo {

struct Listening {
  int fd = -1;        // non-blocking, close-on-exec; -1 when refused
  std::string error;  // why not, for the sysop
  ino_t inode = 0;    // the socket file made, to remove only our own
};
Listening ListenAt(const std::string& path);

// Removes the socket file at path if it is still the one made (inode).
void RemoveSocketFile(const std::string& path, ino_t inode);

struct Peer {
  uid_t uid = 0;
  pid_t pid = 0;
};
[[nodiscard]] bool PeerOf(int fd, Peer& peer);

// The user's login name, or the number when it has none.
std::string UserName(uid_t uid);

// A connected, close-on-exec socket, or -1 with errno set.
[[nodiscard]] int ConnectTo(const std::string& path);

}  // namespace tarvo
