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

constexpr int16_t kLockStep = 5;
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

std::vector<std::string> TemporaryFiles() {
  std::vector<std::string> found;
  for (const std::string& entry : DirectoryEntries(".")) {
    for (const char* name : {kTallyFile, kVoterFile, kPendingVoteFile}) {
      if (IsTemporaryOf(entry, name)) found.push_back(entry);
    }
  }
  return found;
}

// Steps 2 to 4, which a later holder repeats for a record it finds.
void Complete(const PendingVote& vote) {
  ReplaceFile(kTallyFile, vote.tallyText, 6, FaultModule::kKernel);
  if (!HasVoted(vote.voterLine)) AddVoter(vote.voterLine);
  RemoveFile(kPendingVoteFile, kLockStep, FaultModule::kKernel);
}

void CompletePendingVote() {
  if (!FileExists(kPendingVoteFile)) return;
  const std::string text = ReadWholeFile(kPendingVoteFile, kLockStep, FaultModule::kKernel);
  const std::optional<PendingVote> vote = ParsePendingVote(text);
  // Written whole or not at all, so a damaged record is not the door's: the
  // sysop is told rather than a vote dropped or made up.
  if (!vote) {
    throw Fault(kInputPastEnd, kLockStep, FaultModule::kKernel,
                std::string(kPendingVoteFile) + " is not a whole vote record");
  }
  Complete(*vote);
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

bool LeftUnfinished() { return FileExists(kPendingVoteFile) || !TemporaryFiles().empty(); }

BallotLock::BallotLock() : lock_(kLockFile, kLockStep, FaultModule::kKernel) {
  for (const std::string& name : TemporaryFiles()) TryRemoveFile(name);
  CompletePendingVote();
}

void BallotLock::Record(const PendingVote& vote) {
  RequireWritable(kTallyFile, 6, FaultModule::kKernel);
  RequireWritable(kVoterFile, 7, FaultModule::kKernel);
  ReplaceFile(kPendingVoteFile, PendingVoteText(vote), kLockStep, FaultModule::kKernel);
  Complete(vote);
}

}  // namespace tarvo
