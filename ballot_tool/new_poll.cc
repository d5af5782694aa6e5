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

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FreshArchive(const LocalTime& now) {
  MakeDirectory("archive", kStep, FaultModule::kKernel);  // there already after a first poll
  const std::string stamp = "archive/" + ArchiveStamp(now);
  for (int n = 1;; ++n) {
    const std::string dir = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (MakeDirectory(dir, kStep, FaultModule::kKernel)) return dir;
  }
}

// The old file's owner and mode, so that the new file is as writable for the
// door as the old one was, whoever runs the tool.
void CarryOver(const std::string& path, const std::optional<FileStatus>& old, NewPoll& poll) {
  if (!old) return;
  if (const std::optional<std::string> refused = CarryOwnerAndMode(path, *old)) {
    poll.warnings.push_back(path +
                            ": owner and mode not carried over from the old file: " + *refused);
  }
}

// Moves the file (as the door finds it) into the archive; its old status.
std::optional<FileStatus> Archive(const char* name, const std::string& archive, bool copy,
                                  NewPoll& poll) {
  const std::string path = ResolveReadPath(name);
  std::optional<FileStatus> old = StatusOf(path);
  if (!old) return old;
  const std::string target = archive + "/" + BaseName(path);
  if (copy) {
    ReplaceFile(target, ReadWholeFile(path, kStep, FaultModule::kKernel), kStep,
                FaultModule::kKernel);
  } else {
    MoveFile(path, target, kStep, FaultModule::kKernel);
  }
  poll.archived.push_back(target);
  return old;
}

}  // namespace

std::string ArchiveStamp(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

NewPoll StartNewPoll(const LocalTime& now, bool keepVoters) {
  BallotLock lock;
  NewPoll poll;
  poll.archive = FreshArchive(now);
  // The counts go first: a poll cut short here has zero counts and the old
  // voters, never old counts that the old voters could add to again.
  const std::optional<FileStatus> tallies = Archive(kTallyFile, poll.archive, false, poll);
  const std::optional<FileStatus> voters = Archive(kVoterFile, poll.archive, keepVoters, poll);
  Archive(kLogFile, poll.archive, false, poll);

  SaveTallies(std::array<double, 10>{});
  CarryOver(ResolveReadPath(kTallyFile), tallies, poll);
  if (!keepVoters) {
    ReplaceFile(kVoterFile, "", kStep, FaultModule::kKernel);
    CarryOver(ResolveReadPath(kVoterFile), voters, poll);
  }
  return poll;
}

}  // namespace tarvo
