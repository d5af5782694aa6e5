// The ballot lock and the one record kept under it, for every program that
// changes the ballot's files (the door's vote, the sysop's tools).
//
// A vote is one recorded fact: its voter line in "voters.dat" and the new
// counts in "tarvo.vot" appear together or not at all. Under the lock a vote
// is recorded in four steps:
//   1. "tarvo.pending" is written (atomically: a new file renamed into place);
//   2. "tarvo.vot" is replaced by the counts the record holds;
//   3. the voter line is appended to "voters.dat" and flushed to disk;
//   4. "tarvo.pending" is removed.
// A program killed at any instant leaves either no record (the vote is not
// counted: tarvo.vot is only replaced once the record exists) or the record.
// Whoever takes the lock next completes a record it finds, which is safe to
// repeat: tarvo.vot is set to the counts as recorded (not added to), and the
// voter line is appended only when it is missing.
//
// "tarvo.pending" holds CR LF lines: "TARVO PENDING VOTE", the voter line, the
// ten lines of the new tarvo.vot exactly as they are written there, "END".
//
// Every writer of a ballot file writes under the lock, so a temporary file of
// a ballot file found by the lock's holder was left by a program that died
// before it could rename it; it is removed.
//
// A record is completed only when it, tarvo.vot and voters.dat are regular
// files of the folder's owner or of the user running (a missing tarvo.vot or
// voters.dat is created): anyone else who can write the folder could plant
// one. A record that fails is set aside as "tarvo.pending.refused" (a number
// after it when taken), never applied, and the holder is told why.
//
// The files are in the current directory, found without regard to case, and
// a link at any of them is never followed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace tarvo {

inline constexpr const char* kTallyFile = "tarvo.vot";
inline constexpr const char* kVoterFile = "voters.dat";
inline constexpr const char* kPendingVoteFile = "tarvo.pending";
inline constexpr const char* kLockFile = "tarvo.lck";
// The location of the lock's faults and of a record set aside.
inline constexpr int16_t kPendingVoteStep = 5;

// A vote as it is recorded: the line for voters.dat (no line end, no control
// bytes) and the whole new text of tarvo.vot (ten lines, CR LF after each).
struct PendingVote {
  std::string voterLine;
  std::string tallyText;
};

std::string PendingVoteText(const PendingVote& vote);
// The vote a record holds; nothing when the text is not a whole record.
std::optional<PendingVote> ParsePendingVote(std::string_view text);

// The ballot's folder: the current directory, whose links are never followed.
Folder BallotFolder();

// Whether a program that died holding the lock left work for the next
// holder: a pending vote or a temporary file. Looks without the lock.
bool LeftUnfinished();

// Told why a pending vote was set aside (the door logs it, the tool warns).
using SetAsideTold = std::function<void(const std::string& why)>;

class BallotLock {
 public:
  // Waits for the lock, then clears up after a program that died holding it:
  // its temporary files are removed and a pending vote is completed, or set
  // aside and told to told.
  explicit BallotLock(const SetAsideTold& told = {});
  BallotLock(const BallotLock&) = delete;
  BallotLock& operator=(const BallotLock&) = delete;

  // Records the vote in the four steps above. First checks that tarvo.vot
  // and voters.dat may be written, so that a file the program may not write
  // is a Fault with nothing counted.
  void Record(const PendingVote& vote);

 private:
  Folder folder_;
  FileLock lock_;  // let go with the object, or at the end of the process
};

}  // namespace tarvo
