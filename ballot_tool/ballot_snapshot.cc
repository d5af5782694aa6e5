// The snapshot looks at every file once, through the door's own file layer,
// so the checks after it need no file system.
#include "ballot_tool/ballot_snapshot.h"

#include "ballot/ballot_files.h"
#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"

namespace tarvo {
namespace {

FileKind KindOf(const FileStatus& status) {
  if (status.regular) return FileKind::kRegular;
  if (status.directory) return FileKind::kDirectory;
  return FileKind::kOther;
}

// Looks the name up as the door does; reads it only when it is a regular file,
// so a FIFO or a device never blocks the tool.
FileFacts Look(const std::string& name, bool readBytes) {
  FileFacts facts;
  facts.name = name;
  facts.path = ResolveReadPath(name);
  const std::optional<FileStatus> status = StatusOf(facts.path);
  if (!status) return facts;
  facts.kind = KindOf(*status);
  facts.owner = status->owner;
  facts.group = status->group;
  facts.mode = status->permissions;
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

}  // namespace tarvo
