// tarvo_soak: the whole door soaked. Each seed is one call, run in a process
// of its own (so a call that hangs or crashes is one failure, and its
// leftovers are its own), a bounded number at once on shared ballots, with
// tarvo-ballot run on them meanwhile. At the end: a table by line, console,
// drop file and ending, and every failing seed with the command that
// replays it.
//
//   tarvo_soak --seeds 1-300[,400,...] [--jobs N]
//   tarvo_soak --minutes M [--first SEED] [--jobs N]
//   tarvo_soak --seed SEED              one call alone, its log on the terminal
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak_ballots.h"
#include "soak/soak_call.h"
#include "soak/soak_plan.h"
#include "support/fakes.h"

namespace tarvo::soak {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBallots = 3;
// A call that runs longer than this is killed and counted as hung.
constexpr std::chrono::seconds kCallLimit{180};

struct Options {
  std::vector<uint64_t> seeds;
  std::optional<uint64_t> replay;
  double minutes = 0;
  uint64_t first = 1;
  // Calls at once: by default four for every five cores, so that a door's
  // one-second bounds hold on a loaded machine.
  int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) * 4 / 5);
};

const char kUsage[] =
    "usage: tarvo_soak --seeds A-B[,C...] [--jobs N]\n"
    "       tarvo_soak --minutes M [--first SEED] [--jobs N]\n"
    "       tarvo_soak --seed SEED\n";

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  try {
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string flag = argv[i];
      const std::string value = argv[i + 1];
      if (flag == "--seeds") {
        std::stringstream list(value);
        for (std::string part; std::getline(list, part, ',');) {
          const size_t dash = part.find('-');
          const uint64_t low = std::stoull(part.substr(0, dash));
          const uint64_t high =
              dash == std::string::npos ? low : std::stoull(part.substr(dash + 1));
          for (uint64_t s = low; s <= high; ++s) options.seeds.push_back(s);
        }
      } else if (flag == "--seed") {
        options.replay = std::stoull(value);
      } else if (flag == "--minutes") {
        options.minutes = std::stod(value);
      } else if (flag == "--first") {
        options.first = std::stoull(value);
      } else if (flag == "--jobs") {
        options.jobs = std::max(1, std::stoi(value));
      } else {
        return std::nullopt;
      }
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (argc % 2 == 0) return std::nullopt;
  if (!options.replay && options.seeds.empty() && options.minutes <= 0) return std::nullopt;
  return options;
}

// The line of a failure's message that says what went wrong: the text the
// check gave, past gtest's own lines of values.
std::string Summary(const std::string& message) {
  std::stringstream lines(message);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line == "Failed" || line.starts_with(" ") ||
        line.starts_with("Value of:") || line.starts_with("Expected") ||
        line.starts_with("Which is:")) {
      continue;
    }
    return line;
  }
  return message.substr(0, message.find('\n'));
}

// Every failure the harness and the call report, each kept whole for the log
// and by its first line for the summary.
class FailureCollector : public ::testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const std::string message = result.message();
    std::cerr << (result.file_name() ? result.file_name() : "?") << ":" << result.line_number()
              << ": " << message << "\n";
    failures.push_back(Summary(message));
  }
  std::vector<std::string> failures;
};

FailureCollector& InstallCollector() {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  auto* collector = new FailureCollector;
  listeners.Append(collector);
  return *collector;
}

// Sanitizer reports of every program the call starts go to files in its
// folder, where the call looks for them.
void SendSanitizerReportsTo(const std::string& callDir) {
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string log = "log_path=" + callDir + "/san";
  setenv(
      "ASAN_OPTIONS",
      ((asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) + log).c_str(),
      1);
  setenv("UBSAN_OPTIONS", ("print_stacktrace=1:" + log).c_str(), 1);
}

// In the call's own process: the result file holds the ending on its first
// line and a failure on each line after.
[[noreturn]] void RunChild(const Plan& plan, const std::string& ballotDir,
                           const std::string& callDir) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The C library's own last words (a heap found broken) go to the log too.
  setenv("LIBC_FATAL_STDERR_", "1", 1);
  FailureCollector& collector = InstallCollector();
  std::cerr << "seed " << plan.seed << ": " << Describe(plan) << std::endl;
  SendSanitizerReportsTo(callDir);
  CallResult result = RunCall(plan, ballotDir, callDir);
  std::ofstream out(callDir + "/result");
  out << result.ending << "\n";
  for (const std::string& failure : collector.failures) out << failure << "\n";
  out.close();
  std::cerr.flush();
  _exit(0);
}

struct Outcome {
  Plan plan;
  std::string ending;
  std::vector<std::string> failures;
  bool noResult = false;  // the soak's own call process died before it could tell
};

struct Running {
  Plan plan;
  std::string callDir;
  Clock::time_point started;
};

Outcome ReadOutcome(const Running& call, int status) {
  Outcome outcome{call.plan, "", {}};
  std::ifstream in(call.callDir + "/result");
  if (!std::getline(in, outcome.ending)) {
    outcome.ending = "the soak's own end";
    outcome.noResult = true;
    outcome.failures.push_back("the soak's call process ended with no result (" +
                               (WIFSIGNALED(status)
                                    ? "signal " + std::to_string(WTERMSIG(status))
                                    : "exit " + std::to_string(WEXITSTATUS(status))) +
                               ")");
  }
  for (std::string line; std::getline(in, line);) outcome.failures.push_back(line);
  return outcome;
}

// Rows of calls and failures by one of the call's sides.
void PrintTable(const std::string& title, const std::vector<Outcome>& outcomes,
                const std::function<std::string(const Outcome&)>& key) {
  std::map<std::string, std::pair<int, int>> rows;
  for (const Outcome& o : outcomes) {
    auto& row = rows[key(o)];
    ++row.first;
    row.second += o.failures.empty() ? 0 : 1;
  }
  std::printf("\n%-28s %7s %7s\n", title.c_str(), "calls", "failed");
  for (const auto& [name, row] : rows) {
    std::printf("%-28s %7d %7d\n", name.c_str(), row.first, row.second);
  }
}

int Soak(const Options& options) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  signal(SIGPIPE, SIG_IGN);
  // Not one of the harness's temporary folders, which go when the program
  // ends: a failing run's logs stay.
  std::string root = (fs::temp_directory_path() / "tarvo-soak-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("tarvo_soak: mkdtemp");
    return 2;
  }
  SharedBallots ballots(options.replay ? 1 : kBallots);
  const bool alone = options.replay.has_value();
  if (!alone)
    ballots.StartKeeper(options.seeds.empty() ? options.first : options.seeds.front(),
                        root + "/keeper.log");
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.minutes * 60'000));
  size_t nextIndex = 0;
  uint64_t nextSeed = options.first;
  // A call whose own process died without a result (seen now and then under
  // load, never alone) is run once more; a second death is a failure.
  std::vector<uint64_t> again;
  std::set<uint64_t> ranAgain;
  auto takeSeed = [&]() -> std::optional<uint64_t> {
    if (!again.empty()) {
      const uint64_t seed = again.back();
      again.pop_back();
      return seed;
    }
    if (alone) {
      if (nextIndex++ == 0) return *options.replay;
      return std::nullopt;
    }
    if (!options.seeds.empty()) {
      if (nextIndex < options.seeds.size()) return options.seeds[nextIndex++];
      return std::nullopt;
    }
    if (Clock::now() < deadline) return nextSeed++;
    return std::nullopt;
  };

  std::map<pid_t, Running> running;
  std::vector<Outcome> outcomes;
  const auto started = Clock::now();
  for (bool more = true; more || !running.empty();) {
    while (more && static_cast<int>(running.size()) < (alone ? 1 : options.jobs)) {
      const std::optional<uint64_t> seed = takeSeed();
      if (!seed) {
        more = false;
        break;
      }
      const Plan plan = DrawPlan(*seed, kBallots);
      const std::string callDir = root + "/call" + std::to_string(*seed);
      fs::create_directories(callDir);
      std::cout.flush();
      const pid_t pid = fork();
      if (pid == 0) {
        if (!alone) {
          const std::string log = callDir + "/log";
          freopen(log.c_str(), "w", stderr);
          freopen("/dev/null", "w", stdout);
        }
        RunChild(plan, ballots.path(alone ? 0 : plan.ballot), callDir);
      }
      running[pid] = {plan, callDir, Clock::now()};
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done <= 0) {
      for (auto& [pid, call] : running) {
        if (Clock::now() - call.started > kCallLimit) kill(pid, SIGKILL);
      }
      usleep(50000);
      continue;
    }
    const auto call = running.find(done);
    if (call == running.end()) continue;  // an orphan of a killed call
    Outcome outcome = ReadOutcome(call->second, status);
    if (outcome.noResult && !alone && ranAgain.insert(outcome.plan.seed).second) {
      std::cout << "seed " << outcome.plan.seed << ": " << outcome.failures.front()
                << "; run once more (its folder kept as " << call->second.callDir << "-died)"
                << std::endl;
      fs::rename(call->second.callDir, call->second.callDir + "-died");
      again.push_back(outcome.plan.seed);
      more = true;
      running.erase(call);
      continue;
    }
    if (!outcome.failures.empty() && !alone) {
      std::cout << "seed " << outcome.plan.seed << " failed: " << outcome.failures.front()
                << std::endl;
    }
    if (outcome.failures.empty() && !alone) fs::remove_all(call->second.callDir);
    outcomes.push_back(std::move(outcome));
    running.erase(call);
  }
  ballots.StopKeeper();
  const std::vector<std::string> pollProblems = ballots.CheckPolls();
  const std::string keeperLog = alone ? "" : testing::ReadFileBytes(root + "/keeper.log");

  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
  int failed = 0;
  for (const Outcome& o : outcomes) failed += o.failures.empty() ? 0 : 1;
  std::printf("\n%zu calls in %lld s, %d failed; %d polls checked\n", outcomes.size(),
              static_cast<long long>(seconds), failed, ballots.polls());
  PrintTable("line", outcomes, [](const Outcome& o) { return std::string(Name(o.plan.line)); });
  PrintTable("console", outcomes,
             [](const Outcome& o) { return std::string(Name(o.plan.console)); });
  PrintTable("drop file", outcomes, [](const Outcome& o) { return o.plan.drop.label; });
  PrintTable("ending", outcomes, [](const Outcome& o) { return o.ending; });
  if (failed > 0) {
    std::printf("\nfailing seeds (logs in %s):\n", root.c_str());
    for (const Outcome& o : outcomes) {
      if (o.failures.empty()) continue;
      std::printf("  seed %llu: %s\n", static_cast<unsigned long long>(o.plan.seed),
                  Describe(o.plan).c_str());
      for (const std::string& f : o.failures) std::printf("      %s\n", f.c_str());
      std::printf("    replay: tools/soak --seed %llu\n",
                  static_cast<unsigned long long>(o.plan.seed));
    }
  }
  for (const std::string& problem : pollProblems) std::printf("poll: %s\n", problem.c_str());
  if (!keeperLog.empty()) std::printf("tarvo-ballot:\n%s", keeperLog.c_str());
  const bool clean = failed == 0 && pollProblems.empty() && keeperLog.empty();
  if (clean && !alone) fs::remove_all(root);
  std::printf("%d passed, %d failed\n", static_cast<int>(outcomes.size()) - failed, failed);
  return clean ? 0 : 1;
}

}  // namespace
}  // namespace tarvo::soak

int main(int argc, char** argv) {
  const std::optional<tarvo::soak::Options> options = tarvo::soak::ParseOptions(argc, argv);
  if (!options) {
    std::fputs(tarvo::soak::kUsage, stderr);
    return 2;
  }
  return tarvo::soak::Soak(*options);
}
