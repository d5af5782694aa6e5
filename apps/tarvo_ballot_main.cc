// tarvo-ballot: the sysop's tool for a ballot directory. It reads the ballot
// with the door's own readers and lock: check it before opening, see the
// standings, start a new poll while nodes are running, publish a web page.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ballot/ballot_files.h"
#include "ballot_tool/ballot_check.h"
#include "ballot_tool/ballot_snapshot.h"
#include "ballot_tool/new_poll.h"
#include "ballot_tool/results_page.h"
#include "ballot_tool/standings.h"
#include "ballot_tool/text_forms.h"
#include "base/fault.h"
#include "base/files.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_privileges.h"
#include "host/posix_users.h"

namespace tarvo {
namespace {

// The numbers are the process's exit status. kUsage also covers an unknown user, a current
// directory that cannot be told and a folder that cannot be entered; kProblems also covers a list
// that closes the ballot and a Fault thrown while a command works.
enum class Exit { kDone = 0, kProblems = 1, kUsage = 2 };

constexpr const char* kUsage =
    "usage: tarvo-ballot check [DIR] [--user NAME]\n"
    "       tarvo-ballot results [DIR] [--json | --csv]\n"
    "       tarvo-ballot new [DIR] [--keep-voters]\n"
    "       tarvo-ballot page [DIR] -o FILE.html\n";

struct Options {
  std::string command;
  std::string dir = ".";
  std::string user;
  std::string output;
  bool json = false;
  bool csv = false;
  bool keepVoters = false;
};

// Nothing is returned for a command line that does not fit, and main then prints the usage. Each
// option is matched together with its command, so "check --json" matches no option branch, starts
// with a dash and ends in the refusal.
std::optional<Options> Parse(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  Options o;
  o.command = argv[1];
  bool dirGiven = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Guards the argv[++i] below. A trailing "-o" has no value, so it falls through to the refusal
    // instead of reading past the arguments. A value is taken whatever it looks like, even with a
    // leading dash.
    const bool hasValue = i + 1 < argc;
    if (arg == "--user" && hasValue && o.command == "check") {
      o.user = argv[++i];
    } else if (arg == "-o" && hasValue && o.command == "page") {
      o.output = argv[++i];
    } else if (arg == "--json" && o.command == "results") {
      o.json = true;
    } else if (arg == "--csv" && o.command == "results") {
      o.csv = true;
    } else if (arg == "--keep-voters" && o.command == "new") {
      o.keepVoters = true;
    } else if (!dirGiven && !arg.empty() && arg[0] != '-') {
      // Only the first bare word is the folder; dirGiven sends a second one to the refusal.
      o.dir = arg;
      dirGiven = true;
    } else {
      return std::nullopt;
    }
  }
  // The loop never checks the command itself, so an unknown one without options gets this far.
  // Work relies on this test: it takes whatever is not check, new or results to be page.
  const bool known =
      o.command == "check" || o.command == "results" || o.command == "new" || o.command == "page";
  if (!known || (o.json && o.csv) || (o.command == "page" && o.output.empty())) return std::nullopt;
  return o;
}

bool TerminalIsUtf8() { return Utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")); }

// The snapshot names no folder, so Run must have entered it first; o.dir serves only for the
// messages here.
Exit Check(const Options& o) {
  const std::optional<DoorUser> user = o.user.empty() ? CurrentUser() : LookUpUser(o.user);
  if (!user) {
    std::cerr << "tarvo-ballot: no user " << TerminalText(o.user, false) << "\n";
    return Exit::kUsage;
  }
  const bool utf8 = TerminalIsUtf8();
  const std::vector<BallotProblem> problems = CheckBallot(TakeSnapshot(*user));
  for (const BallotProblem& problem : problems) {
    std::cout << TerminalText(ProblemLine(problem), utf8) << "\n";
  }
  const std::string dir = TerminalText(o.dir, utf8);
  if (problems.empty()) {
    std::cout << dir << ": the ballot is usable\n";
    return Exit::kDone;
  }
  std::cout << dir << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
            << "; run the check again once mended\n";
  return Exit::kProblems;
}

// The ballot as the door reads it; nothing, with the reason told, when the
// list is not complete.
std::optional<Ballot> ReadBallot(const BallotSnapshot& snap) {
  if (snap.listLines.size() < kListLines) {
    std::cerr << "tarvo-ballot: " << kListFile
              << " is missing or incomplete; see tarvo-ballot check\n";
    return std::nullopt;
  }
  Ballot ballot;
  try {
    TakeListLines(snap.listLines, ballot);
  } catch (const Fault& fault) {
    std::cerr << "tarvo-ballot: " << fault.detail()
              << " closes the ballot; see tarvo-ballot check\n";
    return std::nullopt;
  }
  // Needs no size test: a count whose line is missing is read as "0", padded to four characters.
  TakeTallyLines(snap.tallyLines, ballot);
  return ballot;
}

Exit Results(const Options& o, const BallotSnapshot& snap) {
  const std::optional<Ballot> ballot = ReadBallot(snap);
  if (!ballot) return Exit::kProblems;
  // Voters are counted as lines of the voter list, where AddVoter writes one line for each name.
  const Standings standings = RankBallot(*ballot, static_cast<int64_t>(snap.voterLines.size()));
  if (o.json) {
    std::cout << StandingsJson(standings);
  } else if (o.csv) {
    std::cout << StandingsCsv(standings);
  } else {
    std::cout << StandingsText(standings, TerminalIsUtf8());
  }
  return Exit::kDone;
}

Exit Page(const Options& o, const BallotSnapshot& snap) {
  const std::optional<Ballot> ballot = ReadBallot(snap);
  if (!ballot) return Exit::kProblems;
  const Standings standings = RankBallot(*ballot, static_cast<int64_t>(snap.voterLines.size()));
  std::vector<ShownScreen> screens;
  // The description array has 10 entries, so the snapshot must not hold more than 10 screens.
  for (size_t i = 0; i < snap.screens.size(); ++i) {
    const FileFacts& file = snap.screens[i];
    ShownScreen shown{static_cast<int>(i) + 1, ballot->description[i], file.name, std::nullopt};
    // Takes off the blanks that pad a description to 40 characters. For "Castle" the last other
    // character is at 5, so the erase starts at 6. When all are blank, npos + 1 wraps to 0 and the
    // text becomes empty.
    shown.description.erase(shown.description.find_last_not_of(' ') + 1);
    // A screen whose file gave no bytes stays in the list, without a picture.
    if (file.bytes) shown.picture = DrawScreen(*file.bytes);
    screens.push_back(std::move(shown));
  }
  ReplaceFile(o.output, ResultsPage(standings, screens), 0, FaultModule::kKernel);
  return Exit::kDone;
}

Exit New(const Options& o) {
  SystemClock clock;
  // Warnings come by two ways: through this callback from StartNewPoll, and in poll.warnings once
  // it has returned. A Fault skips the closing message, so that line means the call finished.
  const NewPoll poll = StartNewPoll(clock.Now(), o.keepVoters, [](const std::string& why) {
    std::cerr << "tarvo-ballot: warning: " << TerminalText(why, TerminalIsUtf8()) << "\n";
  });
  for (const std::string& warning : poll.warnings) {
    std::cerr << "tarvo-ballot: " << TerminalText(warning, TerminalIsUtf8()) << "\n";
  }
  std::cout << "A new poll has begun; the old one is in " << TerminalText(poll.archive, false)
            << "\n";
  return Exit::kDone;
}

// Into the folder, as its owner when root runs the tool on another user's
// folder; nothing, with the reason told, when the tool may not work there.
std::optional<EnteredFolder> EnterBallotFolder(const std::string& dir) {
  const EnteredFolder entered = EnterFolderAsOwner(dir);
  const std::string shown = TerminalText(dir, false);
  switch (entered.outcome) {
    case FolderEntry::kEntered:
      return entered;
    case FolderEntry::kOwnerUnknown:
      std::cerr << "tarvo-ballot: " << shown << " is owned by uid " << entered.owner
                << ", which has no user entry; refused as root\n";
      return std::nullopt;
    case FolderEntry::kCannotBecomeOwner:
      std::cerr << "tarvo-ballot: " << shown << ": cannot become its owner "
                << TerminalText(entered.ownerName, false) << ": " << std::strerror(entered.error)
                << "; refused as root\n";
      return std::nullopt;
    case FolderEntry::kCannotOpen:
    case FolderEntry::kCannotEnter:
      break;
  }
  std::cerr << "tarvo-ballot: " << shown << ": " << std::strerror(entered.error) << "\n";
  return std::nullopt;
}

Exit Work(const Options& o) {
  if (o.command == "check") return Check(o);
  if (o.command == "new") return New(o);
  const std::optional<DoorUser> user = CurrentUser();
  // Unlike check, these commands go on when the current user is not found, with an empty DoorUser
  // in its place.
  const BallotSnapshot snap = TakeSnapshot(user.value_or(DoorUser{}));
  return o.command == "results" ? Results(o, snap) : Page(o, snap);
}

Exit Run(Options o) {
  // The page is written where the sysop named it, not in the ballot directory,
  // and by the user the tool works as there.
  if (!o.output.empty() && o.output[0] != '/') {
    // With a null buffer getcwd allocates the text itself, hence the free below. This must happen
    // before the folder is entered, since that changes the current directory: "-o page.html" given
    // in /home/sysop becomes "/home/sysop/page.html".
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) {
      std::cerr << "tarvo-ballot: the current directory, for " << TerminalText(o.output, false)
                << ": " << std::strerror(errno) << "\n";
      return Exit::kUsage;
    }
    o.output = std::string(here) + "/" + o.output;
    std::free(here);
  }
  // Kept beyond the test because the handler below needs the owner's name.
  const std::optional<EnteredFolder> entered = EnterBallotFolder(o.dir);
  if (!entered) return Exit::kUsage;
  try {
    return Work(o);
  } catch (const Fault& fault) {
    std::cerr << "tarvo-ballot: " << TerminalText(fault.detail(), false);
    // Root's sysop may wonder why root was refused.
    if (!entered->ownerName.empty()) {
      std::cerr << " (working as " << TerminalText(entered->ownerName, false) << ", the owner of "
                << TerminalText(o.dir, false) << ")";
    }
    std::cerr << "\n";
    return Exit::kProblems;
  }
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  const std::optional<tarvo::Options> options = tarvo::Parse(argc, argv);
  if (!options) {
    std::cerr << tarvo::kUsage;
    return static_cast<int>(tarvo::Exit::kUsage);
  }
  return static_cast<int>(tarvo::Run(*options));
}
