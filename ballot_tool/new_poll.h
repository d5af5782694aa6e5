// Starting a new poll on a ballot that running doors share: under the ballot
// lock, so that a vote lands wholly in the old poll or wholly in the new one,
// the old counts, voter list and log move into an archive folder, and the
// counts start again from zero.
#pragma once

#include <string>
#include <vector>

#include "ballot/ballot_lock.h"
#include "seams/clock.h"

namespace tarvo {

struct NewPoll {
  std::string archive;                // the folder the old poll went to
  std::vector<std::string> archived;  // the files there
  std::vector<std::string> warnings;  // what could not be carried over (owner, mode)
};

// In the current directory: archive/<date>-<time>/ (a suffix when taken).
// keepVoters: the voter list stays (a copy goes to the archive). A pending
// vote that may not be applied is set aside and told to told. Throws Fault,
// before anything has moved, for a ballot file or archive folder that is a
// link or not a regular file or folder.
NewPoll StartNewPoll(const LocalTime& now, bool keepVoters, const SetAsideTold& told);

// "2026-12-21-011350".
std::string ArchiveStamp(const LocalTime& t);

}  // namespace tarvo
