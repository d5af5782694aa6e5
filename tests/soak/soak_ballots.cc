// A poll is counted from its three files: the tally's sum, the voter list's
// lines, and the log's vote lines; a vote lost or doubled by a kill, a new
// poll or two nodes at once shows as a difference.
#include "soak/soak_ballots.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "e2e/ballot_nodes.h"
#include "e2e/ballot_tool_run.h"
#include "soak/soak_plan.h"
#include "support/fakes.h"

namespace tarvo::soak {
namespace {

namespace fs = std::filesystem;

// The SIGTERM handler sets this and the keeper's loop polls it, so a stop takes effect between
// tool runs. Only the forked child installs the handler; the parent's copy stays false, and a
// later keeper starts from that.
std::atomic<bool> stopKeeper{false};

void OnStop(int) { stopKeeper = true; }

// A missing file reads as empty and so counts as zero: a poll nobody voted in, with none of its
// files written, passes as 0 = 0 = 0.
std::string ReadIfThere(const fs::path& path) {
  return fs::exists(path) ? testing::ReadFileBytes(path.string()) : "";
}

// The problem with one poll's files, or empty.
std::string PollProblem(const fs::path& poll) {
  int sum = 0;
  for (const std::string& line : testing::Lines(ReadIfThere(poll / "tarvo.vot"))) {
    try {
      // A line that does not start with a number makes stoi throw, which is reported as the poll's
      // problem instead of ending the check.
      sum += std::stoi(line);
    } catch (const std::exception&) {
      return poll.string() + ": tarvo.vot holds \"" + line + "\"";
    }
  }
  int voters = 0;
  for (const std::string& line : testing::Lines(ReadIfThere(poll / "voters.dat"))) {
    voters += line.empty() ? 0 : 1;
  }
  int logged = 0;
  for (const std::string& line : testing::Lines(ReadIfThere(poll / "tarvo.log"))) {
    logged += line.find(" voted for screen #") != std::string::npos ? 1 : 0;
  }
  if (sum == voters && voters == logged) return "";
  return poll.string() + ": " + std::to_string(sum) + " votes counted, " + std::to_string(voters) +
         " voters listed, " + std::to_string(logged) + " votes logged";
}

}  // namespace

SharedBallots::SharedBallots(int count) {
  for (int i = 0; i < count; ++i) {
    dirs_.push_back(std::make_unique<testing::BallotDir>());
    testing::StartClean(*dirs_.back());
    // The ballot holds only what a sysop puts there: the nodes' files are
    // the calls' own.
    fs::remove(dirs_.back()->File("DOOR.SYS"));
    fs::remove(dirs_.back()->configPath());
  }
}

void SharedBallots::StartKeeper(unsigned long long seed, const std::string& log) {
  keeper_ = fork();
  // The parent returns here, also when fork failed and left -1, which StopKeeper ignores; the
  // child goes on below.
  if (keeper_ != 0) return;
  signal(SIGTERM, OnStop);
  Random random(seed);
  std::ofstream out(log);
  while (!stopKeeper) {
    // Sleeping 10 to 60 tenths of a second one at a time lets a stop cut the pause short.
    for (int tenths = Between(random, 10, 60); tenths > 0 && !stopKeeper; --tenths) usleep(100000);
    if (stopKeeper) break;
    const std::string& dir = path(Between(random, 0, count() - 1));
    std::vector<std::string> args;
    switch (Between(random, 0, 3)) {
      case 0:
        args = {"new", dir};
        break;
      case 1:
        args = {"results", dir};
        break;
      case 2:
        args = {"results", dir, "--json"};
        break;
      default:
        args = {"results", dir, "--csv"};
        break;
    }
    const testing::ToolRun run = testing::RunBallotTool(args);
    if (run.exitCode != 0) {
      // endl flushes each failure at once, since _exit below never runs the stream's destructor.
      out << "tarvo-ballot " << args[0] << " " << dir << " exited " << run.exitCode << ": "
          << run.err << std::endl;
    }
  }
  // The child must not return into the caller's code or run the exit handlers it inherited.
  _exit(0);
}

void SharedBallots::StopKeeper() {
  // kill with 0 or -1 would signal a whole group of processes.
  if (keeper_ <= 0) return;
  kill(keeper_, SIGTERM);
  // Waits out a tool run still in progress, so the keeper changes no ballot afterwards.
  waitpid(keeper_, nullptr, 0);
  keeper_ = -1;
}

std::vector<std::string> SharedBallots::CheckPolls() {
  std::vector<std::string> problems;
  polls_ = 0;
  for (int i = 0; i < count(); ++i) {
    const testing::ToolRun last = testing::RunBallotTool({"new", path(i)});
    if (last.exitCode != 0) problems.push_back("tarvo-ballot new " + path(i) + ": " + last.err);
    for (const auto& entry : fs::directory_iterator(path(i))) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos || name == "tarvo.pending") {
        problems.push_back(path(i) + ": " + name + " left");
      }
    }
    // Iterating over a folder that does not exist would throw.
    if (!fs::exists(path(i) + "/archive")) continue;
    for (const auto& poll : fs::directory_iterator(path(i) + "/archive")) {
      ++polls_;
      const std::string problem = PollProblem(poll.path());
      if (!problem.empty()) problems.push_back(problem);
    }
  }
  return problems;
}

}  // namespace tarvo::soak
