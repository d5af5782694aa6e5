// The immutable flag is set and cleared with the file system's ioctl; the
// destructor always puts the file back, so a failed test leaves nothing that
// other tests or a cleanup cannot remove.
#include "support/read_only_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::testing {
namespace {

bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) return;
  mode_ = st.st_mode & 07777;
  if (::geteuid() != 0) {
    held_ = ::chmod(path_.c_str(), mode_ & ~0222u) == 0;
  } else {
    immutable_ = held_ = SetImmutable(path_, true);
  }
}

ReadOnlyFile::~ReadOnlyFile() { Release(); }

void ReadOnlyFile::Release() {
  if (!held_) return;
  if (immutable_) {
    SetImmutable(path_, false);
  } else {
    ::chmod(path_.c_str(), mode_);
  }
  held_ = false;
}

}  // namespace tarvo::testing
