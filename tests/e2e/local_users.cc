// Accounts by useradd; several test processes may ask for the same one at
// once, so a failed useradd is taken as made when the account is there after.
#include "e2e/local_users.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvo::testing {
namespace {

std::optional<LocalUser> Find(const std::string& name) {
  const passwd* pw = ::getpwnam(name.c_str());
  if (pw == nullptr) return std::nullopt;
  return LocalUser{.name = name, .uid = pw->pw_uid, .gid = pw->pw_gid};
}

}  // namespace

std::optional<LocalUser> TestUser(const std::string& name) {
  if (::geteuid() != 0) return std::nullopt;
  if (std::optional<LocalUser> user = Find(name)) return user;
  const std::string command =
      "useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " + name +
      " >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());
  return Find(name);
}

bool RunAs(const LocalUser& user, const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::initgroups(user.name.c_str(), user.gid) != 0 || ::setgid(user.gid) != 0 ||
        ::setuid(user.uid) != 0) {
      ::_exit(2);
    }
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void GiveTo(const std::string& path, const LocalUser& user) {
  [[maybe_unused]] const int ignored = ::lchown(path.c_str(), user.uid, user.gid);
}

}  // namespace tarvo::testing
