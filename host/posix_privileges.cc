// The change of user is checked at every step and then tried backwards: a
// process that could still become root again is refused, not run.
#include "host/posix_privileges.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "ballot_tool/ballot_snapshot.h"
#include "host/posix_users.h"

namespace tarvo {
namespace {

// 0, or the errno of the step that failed (EPERM when root is not gone).
int Become(const DoorUser& user) {
  const gid_t group = user.groups.front();  // the user's primary group
  if (::setgroups(user.groups.size(), user.groups.data()) != 0) return errno;
  if (::setgid(group) != 0) return errno;
  if (::setuid(user.uid) != 0) return errno;
  uid_t ruid = 0, euid = 0, suid = 0;
  gid_t rgid = 0, egid = 0, sgid = 0;
  if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) {
    return errno;
  }
  const bool allUser = ruid == user.uid && euid == user.uid && suid == user.uid;
  const bool allGroup = rgid == group && egid == group && sgid == group;
  if (!allUser || !allGroup || ::setuid(0) == 0 || ::seteuid(0) == 0) return EPERM;
  return 0;
}

EnteredFolder EnterOpened(int fd) {
  EnteredFolder entered;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    entered.error = errno;
    return entered;
  }
  entered.owner = st.st_uid;
  if (::geteuid() == 0 && st.st_uid != 0) {
    const std::optional<DoorUser> owner = UserById(st.st_uid);
    if (!owner) {
      entered.outcome = FolderEntry::kOwnerUnknown;
      return entered;
    }
    entered.ownerName = owner->name;
    entered.error = Become(*owner);
    if (entered.error != 0) {
      entered.outcome = FolderEntry::kCannotBecomeOwner;
      return entered;
    }
  }
  if (::fchdir(fd) != 0) {
    entered.outcome = FolderEntry::kCannotEnter;
    entered.error = errno;
    return entered;
  }
  entered.outcome = FolderEntry::kEntered;
  return entered;
}

}  // namespace

EnteredFolder EnterFolderAsOwner(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    EnteredFolder unopened;
    unopened.error = errno;
    return unopened;
  }
  const EnteredFolder entered = EnterOpened(fd);
  ::close(fd);
  return entered;
}

}  // namespace tarvo
