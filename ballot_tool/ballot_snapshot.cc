// The snapshot looks at every file once, through the door's own file layer,
// so the checks after it need no file system.
#include "ballot_tool/ballot_snapshot.h"

#include "ballot/ballot_files.h"
#include "ballot/ballot_lock.h"
#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"

namespace tarvo {
namespace {

FileKind KindOf(const FileStatus& status) {
  if (status.regular) return FileKind::kRegular;
  if (status.directory) return FileKind::kDirectory;
  if (status.symlink) return FileKind::kLink;
  return FileKind::kOther;
}

void TakeStatus(const FileStatus& status, FileFacts& facts) {
  facts.kind = KindOf(status);
  facts.owner = status.owner;
  facts.group = status.group;
  facts.mode = status.permissions;
}

// A file of the ballot's folder, as the door finds it: a link there is never
// followed, so it is told as what it is. Read only when it is a regular
// file, so a FIFO or a device never blocks the tool.
FileFacts Look(const Folder& folder, const std::string& name, bool readBytes) {
  FileFacts facts;
  facts.name = name;
  facts.path = folder.PathOf(name);
  const std::optional<FileStatus> status = folder.Status(name);
  if (!status) return facts;
  TakeStatus(*status, facts);
  if (!readBytes || facts.kind != FileKind::kRegular) return facts;
  try {
    facts.bytes = folder.ReadWhole(name, 0, FaultModule::kKernel);
  } catch (const Fault& fault) {
    facts.readError = fault.detail();
  }
  return facts;
}

// A screen the list names by a path of its own, looked up as the door does.
FileFacts LookByPath(const std::string& name) {
  FileFacts facts;
  facts.name = name;
  facts.path = ResolveReadPath(name);
  const std::optional<FileStatus> status = StatusOf(facts.path);
  if (!status) return facts;
  TakeStatus(*status, facts);
  if (facts.kind != FileKind::kRegular) return facts;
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
  const Folder folder = BallotFolder();
  snap.directory.name = ".";
  snap.directory.path = ".";
  TakeStatus(folder.Self(), snap.directory);
  snap.list = Look(folder, kListFile, false);
  snap.tallies = Look(folder, kTallyFile, false);
  snap.voters = Look(folder, kVoterFile, false);
  snap.log = Look(folder, kLogFile, false);
  snap.lock = Look(folder, kLockFile, false);
  snap.pending = Look(folder, kPendingVoteFile, false);
  snap.errors = Look(folder, "SORREL.ERR", false);
  for (size_t i = 0; i < snap.opening.size(); ++i) {
    snap.opening[i] = Look(folder, "tarvo" + std::to_string(i + 1) + ".dat", true);
  }
  snap.listLines = LinesOf(kListFile, snap.list);
  snap.tallyLines = LinesOf(kTallyFile, snap.tallies);
  snap.voterLines = LinesOf(kVoterFile, snap.voters);
  for (size_t i = 1; i < snap.listLines.size() && i <= 10; ++i) {
    const std::string name = Trim(snap.listLines[i]);
    snap.screens.push_back(name.find('/') == std::string::npos ? Look(folder, name, true)
                                                               : LookByPath(name));
  }
  return snap;
}

}  // namespace tarvo
