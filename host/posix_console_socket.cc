// The socket calls behind the console: bind, listen and connect on a path,
// the peer's credentials for the check of who may attach, and the removal of
// the socket file the door made.
#include "host/posix_console_socket.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvo {
namespace {

bool Address(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int BindAt(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Mode 0600 from the first moment: nobody but the door's user may connect,
  // and no chmod by path comes after, which a link put in its place would
  // carry elsewhere.
  const mode_t old = umask(0177);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(old);
  if (bound != 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// How long the door waits to hear whether a socket at its path is alive: a
// listener whose queue stays full is taken as alive.
constexpr int kProbeMs = 1000;

// A socket file nobody listens on any more is left by a door that was killed.
bool Stale(const sockaddr_un& address) {
  const int probe = ConnectTo(address.sun_path, kProbeMs);
  if (probe >= 0) close(probe);
  return probe < 0 && errno == ECONNREFUSED;
}

AtPath Kind(mode_t mode) {
  if (S_ISSOCK(mode)) return AtPath::kSocket;
  if (S_ISLNK(mode)) return AtPath::kSymbolicLink;
  if (S_ISREG(mode)) return AtPath::kRegularFile;
  if (S_ISFIFO(mode)) return AtPath::kFifo;
  if (S_ISDIR(mode)) return AtPath::kDirectory;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return AtPath::kDevice;
  return AtPath::kUnknown;
}

// The folder a path names its file in.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PathLook LookAt(const std::string& path) {
  PathLook look;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    look.error = errno;
    look.what = errno == ENOENT ? AtPath::kNothing : AtPath::kUnreadable;
    return look;
  }
  look.what = Kind(st.st_mode);
  look.owner = st.st_uid;
  look.device = st.st_dev;
  look.inode = st.st_ino;
  return look;
}

std::string NotASocket(AtPath what) {
  const char* kind = "something";
  switch (what) {
    case AtPath::kSymbolicLink:
      kind = "a symbolic link";
      break;
    case AtPath::kRegularFile:
      kind = "a regular file";
      break;
    case AtPath::kFifo:
      kind = "a named pipe (FIFO)";
      break;
    case AtPath::kDirectory:
      kind = "a directory";
      break;
    case AtPath::kDevice:
      kind = "a device";
      break;
    case AtPath::kNothing:
    case AtPath::kSocket:
    case AtPath::kUnknown:
    case AtPath::kUnreadable:
      break;
  }
  return std::string(kind) + ", not a door's socket";
}

std::string SocketFolderProblem(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  } else if (errno == ENOENT) {
    return "the folder " + folder + " does not exist";
  } else if (errno == ENOTDIR) {
    // The part of the path that is there, and is no folder.
    std::string part = FolderOf(folder);
    while (stat(part.c_str(), &st) != 0 && part != "/" && part != ".") part = FolderOf(part);
    return part + " is not a folder";
  } else {
    return "the folder " + folder + ": " + std::strerror(errno);
  }
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "the folder " + folder + " is not writable by " + UserName(geteuid());
  }
  return {};
}

Listening ListenAt(const std::string& path) {
  Listening result;
  sockaddr_un address;
  if (!Address(path, address)) {
    result.error = "the path is empty or too long for a socket";
    return result;
  }
  int fd = BindAt(address);
  if (fd < 0 && errno == EADDRINUSE) {
    const AtPath what = LookAt(path).what;
    if (what != AtPath::kSocket && what != AtPath::kNothing) {
      result.error = NotASocket(what);
      return result;
    }
    // Nothing there any more: the socket of a door that has just ended.
    if (what == AtPath::kSocket && !Stale(address)) {
      result.error = "another door is listening there";
      return result;
    }
    unlink(address.sun_path);
    fd = BindAt(address);
  }
  struct stat st {};
  if (fd < 0 || listen(fd, 8) != 0 || lstat(address.sun_path, &st) != 0) {
    const int err = errno;
    // A folder that is gone (/run after a reboot) or not the door's user's
    // to write in is named as such, not the socket in it.
    const std::string folderProblem = fd < 0 ? SocketFolderProblem(path) : "";
    result.error = folderProblem.empty() ? std::strerror(err) : folderProblem;
    if (fd >= 0) {
      close(fd);
      unlink(address.sun_path);
    }
    return result;
  }
  result.fd = fd;
  result.inode = st.st_ino;
  return result;
}

void RemoveSocketFile(const std::string& path, ino_t inode) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode) {
    unlink(path.c_str());
  }
}

bool PeerOf(int fd, Peer& peer) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  peer.uid = cred.uid;
  peer.pid = cred.pid;
  return true;
}

std::string UserName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

int ConnectTo(const std::string& path, int timeoutMs) {
  sockaddr_un address;
  if (!Address(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (timeoutMs >= 0) {
    // A Unix socket's connect waits for room in the listener's queue no
    // longer than the send timeout, where zero would mean for ever.
    const int ms = std::max(timeoutMs, 1);
    const timeval wait{ms / 1000, (ms % 1000) * 1000};
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) {
      const int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace tarvo
