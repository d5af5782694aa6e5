// The snapshot's file and user-database calls (stat, the password and group
// files), made once here, so the checks after it need no file system.
#include "ballot_tool/ballot_snapshot.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "ballot/ballot_files.h"
#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"

namespace tarvo {
namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

// Looks the name up as the door does; reads it only when it is a regular file,
// so a FIFO or a device never blocks the tool.
FileFacts Look(const std::string& name, bool readBytes) {
  FileFacts facts;
  facts.name = name;
  facts.path = ResolveReadPath(name);
  struct stat st;
  if (::stat(facts.path.c_str(), &st) != 0) return facts;
  facts.kind = KindOf(st.st_mode);
  facts.owner = st.st_uid;
  facts.group = st.st_gid;
  facts.mode = st.st_mode;
  if (!readBytes || facts.kind != FileKind::kRegular) return facts;
  try {
    facts.bytes = ReadWholeFile(facts.path, 0, FaultModule::kKernel);
  } catch (const Fault& fault) {
    facts.readError = fault.detail();
  }
  return facts;
}

// A ballot list through the door's own reader; a read failure is kept.
std::vector<std::string> LinesOf(const char* name, FileFacts& facts) {
  if (facts.kind != FileKind::kRegular) return {};
  try {
    return ReadBallotLines(name);
  } catch (const Fault& fault) {
    facts.readError = fault.detail();
    return {};
  }
}

std::optional<DoorUser> FromPasswd(const passwd* entry) {
  if (entry == nullptr) return std::nullopt;
  DoorUser user{entry->pw_name, entry->pw_uid, {}};
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
  }
  groups.resize(static_cast<size_t>(count));
  user.groups.push_back(entry->pw_gid);
  for (gid_t g : groups) {
    if (g != entry->pw_gid) user.groups.push_back(g);
  }
  return user;
}

}  // namespace

bool Permits(const DoorUser& user, const FileFacts& file, Access access) {
  if (file.kind == FileKind::kMissing) return false;
  const mode_t bit = static_cast<mode_t>(access);
  if (user.uid == 0) return access != Access::kSearch || (file.mode & 0111) != 0;
  if (file.owner == user.uid) return (file.mode & (bit << 6)) != 0;
  for (gid_t g : user.groups) {
    if (g == file.group) return (file.mode & (bit << 3)) != 0;
  }
  return (file.mode & bit) != 0;
}

BallotSnapshot TakeSnapshot(const DoorUser& user) {
  BallotSnapshot snap;
  snap.user = user;
  snap.directory = Look(".", false);
  snap.list = Look(kListFile, false);
  snap.tallies = Look(kTallyFile, false);
  snap.voters = Look(kVoterFile, false);
  snap.log = Look(kLogFile, false);
  snap.lock = Look("tarvo.lck", false);
  snap.errors = Look("SORREL.ERR", false);
  for (size_t i = 0; i < snap.opening.size(); ++i) {
    snap.opening[i] = Look("tarvo" + std::to_string(i + 1) + ".dat", true);
  }
  snap.listLines = LinesOf(kListFile, snap.list);
  snap.tallyLines = LinesOf(kTallyFile, snap.tallies);
  snap.voterLines = LinesOf(kVoterFile, snap.voters);
  for (size_t i = 1; i < snap.listLines.size() && i <= 10; ++i) {
    snap.screens.push_back(Look(Trim(snap.listLines[i]), true));
  }
  return snap;
}

std::optional<DoorUser> CurrentUser() {
  std::optional<DoorUser> user = FromPasswd(::getpwuid(::geteuid()));
  if (!user) return std::nullopt;
  user->uid = ::geteuid();
  return user;
}

std::optional<DoorUser> LookUpUser(const std::string& nameOrId) {
  if (const passwd* entry = ::getpwnam(nameOrId.c_str())) return FromPasswd(entry);
  uid_t uid = 0;
  const char* end = nameOrId.data() + nameOrId.size();
  const auto parsed = std::from_chars(nameOrId.data(), end, uid);
  if (nameOrId.empty() || parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return FromPasswd(::getpwuid(uid));
}

}  // namespace tarvo
