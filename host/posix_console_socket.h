// The console's Unix-domain socket on the host: listening at a path (mode
// 0600, a stale socket of a killed door replaced, a live one refused,
// anything else at the path named for what it is), the peer's credentials,
// and the connecting side for tarvo-console.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvo {

// What is at a socket's path, looked at without following a link.
enum class AtPath {
  kNothing,
  kSocket,
  kSymbolicLink,
  kRegularFile,
  kFifo,
  kDirectory,
  kDevice,
  kUnknown,    // a kind of file the system has besides those
  kUnreadable  // lstat failed for another reason than there being nothing
};
struct PathLook {
  AtPath what = AtPath::kNothing;
  uid_t owner = 0;
  dev_t device = 0;
  ino_t inode = 0;
  int error = 0;  // errno, for kUnreadable
};
PathLook LookAt(const std::string& path);
// For what is there but neither nothing nor a socket: "a symbolic link, not
// a door's socket".
std::string NotASocket(AtPath what);

struct Listening {
  int fd = -1;        // non-blocking, close-on-exec; -1 when refused
  std::string error;  // why not, for the sysop
  ino_t inode = 0;    // the socket file made, to remove only our own
};
Listening ListenAt(const std::string& path);

// What keeps this process's user from making a socket at path in its folder:
// the folder missing, not a folder, or not writable by the user; "" when
// none of these does.
std::string SocketFolderProblem(const std::string& path);

// Removes the socket file at path if it is still the one made (inode).
void RemoveSocketFile(const std::string& path, ino_t inode);

struct Peer {
  uid_t uid = 0;
  pid_t pid = 0;
};
[[nodiscard]] bool PeerOf(int fd, Peer& peer);

// The user's login name, or the number when it has none.
std::string UserName(uid_t uid);

// A connected, close-on-exec socket, or -1 with errno set. A listener whose
// queue is full is waited for up to timeoutMs (-1: for ever), then EAGAIN.
[[nodiscard]] int ConnectTo(const std::string& path, int timeoutMs = -1);

}  // namespace tarvo
