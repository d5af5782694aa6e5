// The archive folder is made fresh for each new poll and the files are moved
// into it under the lock; the new files carry the old owner and mode, so the
// door may write them whoever ran the tool.
#include "ballot_tool/new_poll.h"

#include <array>
#include <cstdio>
#include <optional>

#include "ballot/ballot_files.h"
#include "ballot/ballot_lock.h"
#include "base/fault.h"
#include "base/files.h"

namespace tarvo {
namespace {

constexpr int16_t kStep = 8;

// The archive and the dated folder are entered by descriptor, never through a
// link, and the files are moved between the two descriptors: whoever else can
// write the ballot folder may swap a folder for a link at any moment, and a
// move by path would then put the files wherever the link points.
struct ArchiveFolder {
  Folder folder;
  std::string path;
};

ArchiveFolder FreshArchive(const Folder& ballot, const LocalTime& now) {
  ballot.MakeFolder("archive", kStep, FaultModule::kKernel);  // there already after a first poll
  const Folder archive = ballot.Enter("archive", kStep, FaultModule::kKernel);
  const std::string stamp = ArchiveStamp(now);
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (archive.MakeFolder(name, kStep, FaultModule::kKernel)) {
      return {archive.Enter(name, kStep, FaultModule::kKernel), "archive/" + name};
    }
  }
}

// A ballot file as it stands before the poll: open through a descriptor that
// followed no link (a link or anything but a regular file is refused before
// anything is moved), whose owner and mode the new file carries.
struct OldFile {
  const char* name;
  std::optional<FileBlocks> file;
};

OldFile Open(const Folder& ballot, const char* name) {
  OldFile old{name, std::nullopt};
  if (ballot.Status(name)) old.file.emplace(ballot.OpenToRead(name, kStep, FaultModule::kKernel));
  return old;
}

void Archive(const Folder& ballot, const OldFile& old, const ArchiveFolder& archive,
             NewPoll& poll) {
  if (!old.file) return;
  const std::string found = ballot.Find(old.name);
  ballot.Move(found, archive.folder, found, kStep, FaultModule::kKernel);
  poll.archived.push_back(archive.path + "/" + found);
}

// The new file as writable for the door as the old one was, whoever runs the
// tool; without an old file, as the tool would make any file.
void Renew(const Folder& folder, const std::string& name, const std::string& shown,
           const std::string& bytes, const OldFile& old, NewPoll& poll) {
  if (!old.file) {
    folder.Replace(name, bytes, kStep, FaultModule::kKernel);
    return;
  }
  const std::optional<std::string> refused =
      folder.ReplaceAs(name, bytes, old.file->Status(), kStep, FaultModule::kKernel);
  if (refused) {
    poll.warnings.push_back(shown + ": owner not carried over from the old file: " + *refused);
  }
}

}  // namespace

std::string ArchiveStamp(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

NewPoll StartNewPoll(const LocalTime& now, bool keepVoters, const SetAsideTold& told) {
  BallotLock lock(told);
  const Folder ballot = BallotFolder();
  OldFile tallies = Open(ballot, kTallyFile);
  OldFile voters = Open(ballot, kVoterFile);
  const OldFile log = Open(ballot, kLogFile);
  // Read before anything moves, through the descriptor just checked.
  const std::string voterList = keepVoters && voters.file ? voters.file->ReadAll() : "";
  NewPoll poll;
  const ArchiveFolder archive = FreshArchive(ballot, now);
  poll.archive = archive.path;
  // The counts go first: a poll cut short here has zero counts and the old
  // voters, never old counts that the old voters could add to again.
  Archive(ballot, tallies, archive, poll);
  if (keepVoters && voters.file) {
    Renew(archive.folder, kVoterFile, archive.path + "/" + kVoterFile, voterList, voters, poll);
    poll.archived.push_back(archive.path + "/" + kVoterFile);
  } else {
    Archive(ballot, voters, archive, poll);
  }
  Archive(ballot, log, archive, poll);

  Renew(ballot, kTallyFile, kTallyFile, TallyFileText({}), tallies, poll);
  if (!keepVoters) Renew(ballot, kVoterFile, kVoterFile, "", voters, poll);
  return poll;
}

}  // namespace tarvo
