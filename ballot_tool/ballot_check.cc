// The checks are pure functions of a snapshot, each one a problem the door
// itself would meet, so what the tool reports and what the door does cannot
// drift apart.
#include "ballot_tool/ballot_check.h"

#include <map>

#include "ballot/ballot_files.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "door/show_file.h"

namespace tarvo {
namespace {

// Turns one snapshot of the ballot's directory into a list of problems, each with a file, a line
// and a sentence for the operator. CheckBallot makes a Checker for the one call; its Run goes
// through the directory, the list and its screens, the opening screens, the counts, the voters,
// the files only written to, and the pending vote, so problems come out in that order. The checks
// share the snapshot, which they only read, and the problem list they append to. Content is looked
// at only after Readable has accepted the file.
constexpr size_t kDescriptionWidth = 40;
constexpr const char* kLinkRefused =
    "; the door follows no link in its folder (put the file itself here)";
// Indexed together with the snapshot's opening files, so the order here must follow theirs:
// tarvo1.dat, which QuitBallot shows again, then tarvo2.dat behind the menu, then tarvo3.dat.
constexpr std::array<const char*, 3> kOpeningRoles = {
    "the first opening screen, shown again as the caller leaves",
    "the menu's backdrop",
    "the second opening screen",
};

// Good for one Run: the problem list is moved out at its end. It holds the snapshot by reference,
// so the snapshot must outlive it.
class Checker {
 public:
  explicit Checker(const BallotSnapshot& ballot) : b_(ballot) {}

  std::vector<BallotProblem> Run() {
    CheckDirectory();
    CheckList();
    for (size_t i = 0; i < b_.opening.size(); ++i) CheckOpening(i);
    CheckTallies();
    CheckVoters();
    CheckCountsMatchVoters();
    for (const FileFacts* f : {&b_.log, &b_.lock, &b_.errors}) CheckWritable(*f, "");
    CheckPending();
    return std::move(problems_);
  }

 private:
  void Add(const std::string& file, int line, std::string text) {
    problems_.push_back({file, line, std::move(text)});
  }

  std::string User() const { return "the door's user " + b_.user.name; }

  void CheckDirectory() {
    // Search is tested first and ends the check: without it no file here can be opened, so a
    // second complaint about creating files would add nothing.
    if (!Permits(b_.user, b_.directory, Access::kSearch)) {
      Add(".", 0, User() + " cannot open files in this directory");
    } else if (!Permits(b_.user, b_.directory, Access::kWrite)) {
      Add(".", 0,
          User() +
              " cannot create files in this directory (tarvo.vot is replaced through a "
              "new file; voters.dat, tarvo.log and tarvo.lck are created here)");
    }
  }

  // Anything but a regular file the user may read; true when usable.
  bool Readable(const FileFacts& f, const std::string& namedAt, int line, const std::string& what) {
    // A screen's file is reported at the line of the ballot list that names it, since that is
    // where the operator can correct it; other files are reported under their own path.
    const std::string where = namedAt.empty() ? f.path : namedAt;
    // The first test that fails is the only one reported, so the order matters: permission is
    // asked only of a regular file, and the read error only of one the door's user may read.
    if (f.kind == FileKind::kMissing) {
      Add(where, line, what + " \"" + f.name + "\" not found");
    } else if (f.kind == FileKind::kLink) {
      Add(where, line, what + " \"" + f.path + "\" is a symbolic link" + kLinkRefused);
    } else if (f.kind != FileKind::kRegular) {
      Add(where, line, what + " \"" + f.path + "\" is not a regular file");
    } else if (!Permits(b_.user, f, Access::kRead)) {
      Add(where, line, what + " \"" + f.path + "\" cannot be read by " + User());
    } else if (!f.readError.empty()) {
      Add(where, line, what + " cannot be read: " + f.readError);
    } else {
      return true;
    }
    return false;
  }

  // A file the door appends to or replaces: when it exists it must be a
  // regular file the user may write.
  void CheckWritable(const FileFacts& f, const std::string& why) {
    // Not a problem here: the door creates the file, and CheckDirectory has already tested whether
    // it can.
    if (f.kind == FileKind::kMissing) return;
    if (f.kind == FileKind::kLink) {
      Add(f.path, 0, std::string("a symbolic link") + kLinkRefused + why);
    } else if (f.kind != FileKind::kRegular) {
      Add(f.path, 0, "not a regular file; the door cannot write it" + why);
    } else if (!Permits(b_.user, f, Access::kWrite)) {
      Add(f.path, 0, "cannot be written by " + User() + why);
    }
  }

  // A vote a door left half-recorded is completed by the next holder of the
  // lock only when it could not have been planted by someone else.
  void CheckPending() {
    const FileFacts& f = b_.pending;
    if (f.kind == FileKind::kMissing) return;
    // The same owner rule as Distrusted applies in the lock: the directory's owner or the user
    // running, who is here the door's user. A link or other irregular file is reported even when
    // its owner passes.
    const bool trusted = f.owner == b_.directory.owner || f.owner == b_.user.uid;
    if (f.kind == FileKind::kRegular && trusted) return;
    const std::string what = f.kind == FileKind::kLink      ? "a symbolic link"
                             : f.kind != FileKind::kRegular ? "not a regular file"
                                                            : "another user's file";
    Add(f.path, 0,
        "a pending vote that is " + what +
            ": the next door or tool sets it aside, never counting it");
  }

  void CheckScreenContent(const FileFacts& f) {
    // The bytes are dereferenced without a test, so call this only after Readable has returned
    // true.
    const std::vector<std::string> lines = SplitTextLines(*f.bytes, LineEnds::kCrOnly);
    if (lines.empty()) {
      Add(f.path, 1, "empty: the caller sees a blank screen");
      return;
    }
    // A screen of exactly kScreenPageLines lines already stops for the prompt, which is why the
    // advice is one line fewer.
    if (lines.size() >= static_cast<size_t>(kScreenPageLines) && !SavesCursorEarly(lines)) {
      Add(f.path, kScreenPageLines,
          std::to_string(lines.size()) +
              " lines: the door stops here for a page prompt (keep a screen to " +
              std::to_string(kScreenPageLines - 1) +
              " lines, or put ESC \"[s\" in one of its first three lines to send it whole)");
    }
  }

  void CheckList() {
    if (!Readable(b_.list, "", 0, "the ballot list")) return;
    const std::vector<std::string>& lines = b_.listLines;
    if (lines.size() < kListLines) {
      Add(b_.list.path, static_cast<int>(lines.size()) + 1,
          "missing: the list ends after " + std::to_string(lines.size()) +
              " lines; the door needs 21 (the screen limit, ten files, ten descriptions) "
              "and closes the ballot");
    }
    if (!lines.empty()) CheckLimit(lines[0]);
    for (size_t i = 0; i < b_.screens.size(); ++i) {
      const std::string what = "screen " + std::to_string(i + 1) + "'s file";
      const int line = static_cast<int>(i) + 2;
      if (b_.screens[i].name.empty()) {
        Add(b_.list.path, line, "no file named for screen " + std::to_string(i + 1));
      } else if (Readable(b_.screens[i], b_.list.path, line, what)) {
        CheckScreenContent(b_.screens[i]);
      }
    }
    for (size_t i = 11; i < lines.size() && i < kListLines; ++i) {
      if (lines[i].size() <= kDescriptionWidth) continue;
      Add(b_.list.path, static_cast<int>(i) + 1,
          "screen " + std::to_string(i - 10) + "'s description is " +
              std::to_string(lines[i].size()) + " characters; the menu shows the first 40");
    }
  }

  void CheckLimit(const std::string& line) {
    const std::string value = Trim(line);
    // The range alone would let through 7.5, which lies between 1 and 10 but is no screen number.
    const bool digits = AllDigits(value);
    const double limit = NumericValue(value);
    if (!digits || limit < 1 || limit > 10) {
      Add(b_.list.path, 1,
          "\"" + line +
              "\" is not a screen limit from 1 to 10 (the highest screen a caller "
              "may view and vote for)");
    }
  }

  void CheckOpening(size_t i) {
    const FileFacts& f = b_.opening[i];
    // Handled before Readable so that the message can say what the caller sees instead of the
    // screen.
    if (f.kind == FileKind::kMissing) {
      Add(f.name, 0,
          std::string("missing: ") + kOpeningRoles[i] + "; the caller sees \"File not found!\"");
    } else if (Readable(f, "", 0, kOpeningRoles[i])) {
      CheckScreenContent(f);
    }
  }

  void CheckTallies() {
    if (b_.tallies.kind == FileKind::kMissing) return;  // the door counts from zero
    // Leaving here also skips CheckWritable, which would report a link or an irregular file a
    // second time.
    if (!Readable(b_.tallies, "", 0, "the vote counts")) return;
    CheckWritable(b_.tallies, "");
    for (size_t i = 0; i < b_.tallyLines.size() && i < 10; ++i) {
      const std::string& line = b_.tallyLines[i];
      if (AllDigits(line)) continue;
      // CountsWithVote passes all ten counts through NumericValue and writes them back, so a vote
      // for any screen rewrites this line too.
      Add(b_.tallies.path, static_cast<int>(i) + 1,
          "\"" + line + "\" is not a count (the next vote makes it " +
              Decimal(static_cast<int64_t>(NumericValue(line))) + ")");
    }
  }

  void CheckVoters() {
    if (b_.voters.kind == FileKind::kMissing) return;  // nobody has voted yet
    if (!Readable(b_.voters, "", 0, "the voter list")) return;
    CheckWritable(b_.voters, "");
    // Lines are the same voter when the door would take them as one.
    std::map<std::string, size_t> firstLine;
    for (size_t i = 0; i < b_.voterLines.size(); ++i) {
      const auto [at, fresh] = firstLine.emplace(BlankControls(b_.voterLines[i]), i + 1);
      if (fresh) continue;
      Add(b_.voters.path, static_cast<int>(i) + 1,
          "\"" + b_.voterLines[i] + "\" is already on line " + std::to_string(at->second));
    }
  }

  // Each recorded vote adds one to one count and one line to the voter list, so the two totals
  // should agree: counts of 3 and 1 against five voters are reported as 4 and 5. A missing file
  // still takes part, but one that could not be read would give a false total and ends the check.
  void CheckCountsMatchVoters() {
    if (!b_.tallies.readError.empty() || !b_.voters.readError.empty()) return;
    for (const FileFacts* f : {&b_.tallies, &b_.voters}) {
      if (f->kind != FileKind::kMissing && f->kind != FileKind::kRegular) return;  // told already
    }
    Ballot ballot;
    TakeTallyLines(b_.tallyLines, ballot);
    int64_t sum = 0;
    for (const std::string& tally : ballot.tallyText) {
      sum += static_cast<int64_t>(NumericValue(tally));
    }
    const auto voters = static_cast<int64_t>(b_.voterLines.size());
    if (sum == voters) return;
    Add(b_.tallies.kind == FileKind::kMissing ? b_.tallies.name : b_.tallies.path, 0,
        "the counts add up to " + Decimal(sum) + " but " + b_.voters.name + " lists " +
            Decimal(voters) + (voters == 1 ? " voter" : " voters"));
  }

  const BallotSnapshot& b_;
  std::vector<BallotProblem> problems_;
};

}  // namespace

std::vector<BallotProblem> CheckBallot(const BallotSnapshot& ballot) {
  return Checker(ballot).Run();
}

std::string ProblemLine(const BallotProblem& problem) {
  if (problem.line == 0) return problem.file + ": " + problem.text;
  return problem.file + ":" + std::to_string(problem.line) + ": " + problem.text;
}

}  // namespace tarvo
