// A caller's vote: refused when the name is already on the voter list,
// otherwise the favourite asked for until it is a screen on the ballot and
// then counted and the voter added, under the ballot lock, as one step.
#include "ballot/vote.h"

#include <array>
#include <optional>
#include <string>

#include "ballot/ballot_lock.h"
#include "ballot/menu.h"
#include "ballot/missing_ballot.h"
#include "base/fault.h"
#include "base/text.h"
#include "display/print_at.h"
#include "door/check_time.h"
#include "door/door_input.h"

namespace tarvo {
namespace {

constexpr int kColumn = 5;
constexpr int kPromptRow = 18;

void VoteText(Session& s, std::string_view text, int row, int fg) {
  PrintAt(s, text, {.fg = fg, .row = row, .col = kColumn});
}

void Refuse(Session& s, const Ballot& ballot) {
  VoteText(s, "  You have already voted for a ANSI screen!  ", kPromptRow, 15);
  WaitSecondsInCall(s, 3);
  DrawMenu(s, ballot);
}

// Asks until the answer's value lies between 1 and the screen limit.
std::string AskFavourite(Session& s, const Ballot& ballot) {
  for (;;) {
    VoteText(s, "  Which screen was your favorite --------    ", kPromptRow, 15);
    PrintAt(s, "", {.row = kPromptRow, .col = 48});
    const std::string answer = DoorInput(s, {.maxLength = 2, .timeLimit = 180, .fg = 12}).text;
    const double value = NumericValue(answer);
    if (value <= ballot.ScreenLimit && value >= 1) return answer;
  }
}

// The counts as the file holds them now, with one more for the chosen screen.
std::array<double, 10> CountsWithVote(double chosen) {
  Ballot current;
  LoadTallies(current);
  std::array<double, 10> counts{};
  for (int i = 0; i < 10; ++i) {
    counts[i] = NumericValue(current.tallyText[i]);
    if (chosen == i + 1) counts[i] += 1;
  }
  return counts;
}

// Records the vote under the ballot lock; false when this caller's vote was
// recorded meanwhile (on another node).
bool RecordVote(Session& s, BallotLock& lock, const std::string& answer) {
  if (HasVoted(s.caller.UserName)) return false;
  lock.Record({.voterLine = BlankControls(s.caller.UserName),
               .tallyText = TallyFileText(CountsWithVote(NumericValue(answer)))});
  return true;
}

}  // namespace

void CastVote(Session& s, Ballot& ballot) {
  s.doing = "voting";
  VoteText(s, std::string(45, ' '), kPromptRow, 15);
  VoteText(s, std::string(36, ' '), 19, 15);
  VoteText(s, "  Checking VOTER REGISTRATION -----------    ", kPromptRow, 15);
  VoteText(s, std::string(45, ' '), 19, 15);
  if (HasVoted(s.caller.UserName)) {
    Refuse(s, ballot);
    return;
  }
  const std::string answer = AskFavourite(s, ballot);
  std::optional<BallotLock> lock;
  bool recorded = false;
  try {
    lock.emplace(SetAsideLogged(s));
    recorded = RecordVote(s, *lock, answer);
  } catch (const Fault& fault) {
    lock.reset();
    RefuseUncountedVote(s, fault);
  }
  if (!recorded) {
    lock.reset();
    Refuse(s, ballot);
    return;
  }
  // Still under the lock, so a new poll cannot begin between the vote and
  // its line in the log.
  LogVote(s, answer);
  lock.reset();
  VoteText(s, "  Thank you for Voting!" + std::string(33, ' '), kPromptRow, 5);
  WaitSecondsInCall(s, 3);
  LoadTallies(ballot);
  DrawMenu(s, ballot);
}

}  // namespace tarvo
