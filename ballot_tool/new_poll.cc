// The archive folder is made fresh for each new poll and the files are moved
// into it under the lock; the new files carry the old owner and mode, so the
// door may write them whoever ran the tool.
#include "ballot_tool/new_poll.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ballot/ballot_files.h"
#include "ballot/ballot_lock.h"
#include "base/fault.h"
#include "base/files.h"

namespace tarvo {
namespace {

constexpr int16_t kStep = 8;

[[noreturn]] void Fail(const std::string& what) {
  const int err = errno;
  throw Fault(FaultNumberForErrno(err), kStep, FaultModule::kKernel,
              what + ": " + std::strerror(err));
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FreshArchive(const LocalTime& now) {
  if (::mkdir("archive", 0775) != 0 && errno != EEXIST) Fail("cannot create archive");
  const std::string stamp = "archive/" + ArchiveStamp(now);
  for (int n = 1;; ++n) {
    const std::string dir = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (::mkdir(dir.c_str(), 0775) == 0) return dir;
    if (errno != EEXIST) Fail("cannot create " + dir);
  }
}

// The file's owner and mode, so that the new file is as writable for the
// door as the old one was, whoever runs the tool.
std::optional<struct stat> StatOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

void CarryOver(const std::string& path, const std::optional<struct stat>& old, NewPoll& poll) {
  if (!old) return;
  if (::chown(path.c_str(), old->st_uid, old->st_gid) != 0 ||
      ::chmod(path.c_str(), old->st_mode & 07777) != 0) {
    poll.warnings.push_back(
        path + ": owner and mode not carried over from the old file: " + std::strerror(errno));
  }
}

// Moves the file (as the door finds it) into the archive; its old status.
std::optional<struct stat> Archive(const char* name, const std::string& archive, bool copy,
                                   NewPoll& poll) {
  const std::string path = ResolveReadPath(name);
  std::optional<struct stat> old = StatOf(path);
  if (!old) return old;
  const std::string target = archive + "/" + BaseName(path);
  if (copy) {
    ReplaceFile(target, ReadWholeFile(path, kStep, FaultModule::kKernel), kStep,
                FaultModule::kKernel);
  } else if (::rename(path.c_str(), target.c_str()) != 0) {
    Fail("cannot move " + path + " to " + target);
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
  const std::optional<struct stat> tallies = Archive(kTallyFile, poll.archive, false, poll);
  const std::optional<struct stat> voters = Archive(kVoterFile, poll.archive, keepVoters, poll);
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
