// The user and group databases, asked through getpwnam, getpwuid and
// getgrouplist; a user's groups come back with the primary group first.
#include "host/posix_users.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <vector>

namespace tarvo {
namespace {

std::optional<DoorUser> FromPasswd(const passwd* entry) {
  if (entry == nullptr) return std::nullopt;
  DoorUser user{entry->pw_name, entry->pw_uid, {}};
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // A result below zero means the 64 slots were too few; count then holds the number needed, so a
  // user in 70 groups gets a second call with room for 70.
  if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
  }
  groups.resize(static_cast<size_t>(count));
  user.groups.push_back(entry->pw_gid);
  // The list normally includes the primary group too, so it is skipped here to keep it from
  // appearing twice.
  for (gid_t g : groups) {
    if (g != entry->pw_gid) user.groups.push_back(g);
  }
  return user;
}

}  // namespace

std::optional<DoorUser> CurrentUser() { return UserById(::geteuid()); }

std::optional<DoorUser> UserById(uid_t uid) { return FromPasswd(::getpwuid(uid)); }

std::optional<DoorUser> LookUpUser(const std::string& nameOrId) {
  if (const passwd* entry = ::getpwnam(nameOrId.c_str())) return FromPasswd(entry);
  uid_t uid = 0;
  const char* end = nameOrId.data() + nameOrId.size();
  const auto parsed = std::from_chars(nameOrId.data(), end, uid);
  if (nameOrId.empty() || parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return UserById(uid);
}

}  // namespace tarvo
