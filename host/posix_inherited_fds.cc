// The descriptors open at start are noted once, from the listing of
// /proc/self/fd, before the door opens any of its own.
#include "host/posix_inherited_fds.h"

#include <dirent.h>
#include <fcntl.h>

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

namespace tarvo {
namespace {

std::optional<std::set<int>>& Noted() {
  static std::optional<std::set<int>> noted;
  return noted;
}

}  // namespace

void NoteInheritedDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return;
  const int listing = ::dirfd(dir);  // open only for the listing itself
  std::set<int> fds;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    int fd = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (ec == std::errc() && end == name.data() + name.size() && fd != listing) fds.insert(fd);
  }
  ::closedir(dir);
  Noted() = std::move(fds);
}

bool InheritedDescriptor(int fd) {
  if (::fcntl(fd, F_GETFD) < 0) return false;
  return !Noted() || Noted()->contains(fd);
}

}  // namespace tarvo
