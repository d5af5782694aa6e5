// The ballots the soak's calls share, the sysop's tool run on them while the
// calls go on (new polls, the standings), and the count that must hold across
// every poll at the end: vote sums = voter lines = vote lines in the log.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tarvo::soak {

class SharedBallots {
 public:
  explicit SharedBallots(int count);
  int count() const { return static_cast<int>(dirs_.size()); }
  const std::string& path(int i) const { return dirs_[static_cast<size_t>(i)]->path(); }

  // A process that runs tarvo-ballot new and results on the ballots at
  // random moments until Stop, its failures written to log.
  void StartKeeper(unsigned long long seed, const std::string& log);
  void StopKeeper();

  // One last new poll closes each ballot's current poll into its archive;
  // then every poll's counts are compared. The problems found, one a line.
  std::vector<std::string> CheckPolls();
  // The number of polls checked by the last CheckPolls.
  int polls() const { return polls_; }

 private:
  std::vector<std::unique_ptr<testing::BallotDir>> dirs_;
  pid_t keeper_ = -1;
  int polls_ = 0;
};

}  // namespace tarvo::soak
