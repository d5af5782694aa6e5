// The lock's protocol over the file primitives of base/files: the lock file
// and the scan for leftovers are system calls made there, so this file holds
// only the order of the steps.
#include "ballot/ballot_lock.h"

#include <vector>

#include "ballot/ballot_files.h"
#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"
#include "base/text_reader.h"

namespace tarvo {
namespace {

constexpr int16_t kLockStep = kPendingVoteStep;
constexpr const char* kRecordHeader = "TARVO PENDING VOTE";
constexpr const char* kRecordEnd = "END";
constexpr size_t kTallyLines = 10;

// NAME.tmp<pid>-<n>, the temporary name a replacement of NAME is written under.
bool IsTemporaryOf(const std::string& entry, std::string_view name) {
  const std::string prefix = UpperCase(std::string(name) + ".tmp");
  if (entry.size() <= prefix.size() || UpperCase(entry.substr(0, prefix.size())) != prefix) {
    return false;
  }
  const std::string rest = entry.substr(prefix.size());
  const size_t dash = rest.find('-');
  return dash != std::string::npos && AllDigits(rest.substr(0, dash)) &&
         AllDigits(rest.substr(dash + 1));
}

std::vector<std::string> TemporaryFiles(const Folder& folder) {
  std::vector<std::string> found;
  for (const std::string& entry : folder.Entries()) {
    for (const char* name : {kTallyFile, kVoterFile, kPendingVoteFile}) {
      if (IsTemporaryOf(entry, name)) found.push_back(entry);
    }
  }
  return found;
}

// Steps 2 to 4, which a later holder repeats for a record it finds.
void Complete(const Folder& folder, const PendingVote& vote) {
  folder.Replace(kTallyFile, vote.tallyText, 6, FaultModule::kKernel);
  if (!HasVoted(vote.voterLine)) AddVoter(vote.voterLine);
  folder.Remove(kPendingVoteFile, kLockStep, FaultModule::kKernel);
}

// Why the record may not be applied; nothing when it may. A missing counts
// file or voter list is fine: completing the record creates it.
std::optional<std::string> Distrusted(const Folder& folder) {
  const uid_t folderOwner = folder.Self().owner;
  for (const char* name : {kPendingVoteFile, kTallyFile, kVoterFile}) {
    const std::optional<FileStatus> status = folder.Status(name);
    if (!status) continue;
    const std::string shown = folder.PathOf(name);
    if (status->symlink) return shown + " is a symbolic link";
    if (!status->regular) return shown + " is not a regular file";
    if (status->owner != folderOwner && status->owner != RunningUser()) {
      return shown + " belongs to neither the folder's owner nor the user running";
    }
  }
  return std::nullopt;
}

// Renamed, never over another record set aside before.
std::string SetAside(const Folder& folder) {
  const std::string base = std::string(kPendingVoteFile) + ".refused";
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (folder.Status(name)) continue;
    folder.Move(kPendingVoteFile, folder, name, kLockStep, FaultModule::kKernel);
    return name;
  }
}

void CompletePendingVote(const Folder& folder, const SetAsideTold& told) {
  if (!folder.Status(kPendingVoteFile)) return;
  if (const std::optional<std::string> why = Distrusted(folder)) {
    const std::string name = SetAside(folder);
    if (told)
      told(std::string(kPendingVoteFile) + " set aside as " + name + ", not applied: " + *why);
    return;
  }
  const std::string text = folder.ReadWhole(kPendingVoteFile, kLockStep, FaultModule::kKernel);
  const std::optional<PendingVote> vote = ParsePendingVote(text);
  // Written whole or not at all, so a damaged record is not the door's: the
  // sysop is told rather than a vote dropped or made up.
  if (!vote) {
    throw Fault(kInputPastEnd, kLockStep, FaultModule::kKernel,
                std::string(kPendingVoteFile) + " is not a whole vote record");
  }
  Complete(folder, *vote);
}

}  // namespace

std::string PendingVoteText(const PendingVote& vote) {
  return std::string(kRecordHeader) + "\r\n" + vote.voterLine + "\r\n" + vote.tallyText +
         kRecordEnd + "\r\n";
}

std::optional<PendingVote> ParsePendingVote(std::string_view text) {
  const std::vector<std::string> lines = SplitTextLines(text, LineEnds::kAny);
  if (lines.size() != kTallyLines + 3 || lines.front() != kRecordHeader ||
      lines.back() != kRecordEnd) {
    return std::nullopt;
  }
  PendingVote vote{.voterLine = lines[1], .tallyText = {}};
  for (size_t i = 2; i < 2 + kTallyLines; ++i) vote.tallyText += lines[i] + "\r\n";
  return vote;
}

Folder BallotFolder() {
  return Folder::Open(".", Links::kRefused, kLockStep, FaultModule::kKernel);
}

bool LeftUnfinished() {
  const Folder folder = BallotFolder();
  return folder.Status(kPendingVoteFile).has_value() || !TemporaryFiles(folder).empty();
}

BallotLock::BallotLock(const SetAsideTold& told)
    : folder_(BallotFolder()), lock_(folder_.Lock(kLockFile, kLockStep, FaultModule::kKernel)) {
  for (const std::string& name : TemporaryFiles(folder_)) folder_.TryRemove(name);
  CompletePendingVote(folder_, told);
}

void BallotLock::Record(const PendingVote& vote) {
  folder_.RequireWritable(kTallyFile, 6, FaultModule::kKernel);
  folder_.RequireWritable(kVoterFile, 7, FaultModule::kKernel);
  folder_.Replace(kPendingVoteFile, PendingVoteText(vote), kLockStep, FaultModule::kKernel);
  Complete(folder_, vote);
}

}  // namespace tarvo
