// Reading and writing the ballot's files: the list of screens loaded into a
// Ballot, the counts and the voter list changed under the ballot lock, and the
// door log's lines. Everything the caller sees of them is shaped here, so the
// menu and the vote deal in a Ballot and names, never in file lines.
#include "ballot/ballot_files.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ballot/ballot_lock.h"
#include "ballot/missing_ballot.h"
#include "base/fault.h"
#include "base/files.h"
#include "base/text.h"
#include "base/text_reader.h"
#include "base/time_text.h"
#include "door/error_report.h"
#include "seams/clock.h"

namespace tarvo {
namespace {

constexpr size_t kDescriptionWidth = 40;
constexpr size_t kTallyWidth = 4;

std::string LastByteOf(const Folder& folder, const char* name) {
  if (!folder.Status(name)) return {};
  FileBlocks file = folder.OpenToRead(name, 7, FaultModule::kKernel);
  const uintmax_t size = file.Size();
  if (size == 0) return {};
  return file.ReadAt(static_cast<off_t>(size - 1), 1);
}

std::string FitTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A count as plain decimal digits whatever its size: the shortest text of a
// round number would be an exponent, which no reader takes back as the count.
std::string CountText(double count) {
  if (!std::isfinite(count)) return "0";
  char buf[400];
  // Adding 0 turns a negative zero into 0.
  const auto result =
      std::to_chars(buf, buf + sizeof buf, std::round(count) + 0.0, std::chars_format::fixed, 0);
  return std::string(buf, result.ptr);
}

void WriteLogLine(Session& s, const std::string& line) {
  if (!s.doorLog) return;
  if (!s.doorLog->Append(BlankControls(line) + "\r\n")) {
    throw Fault(kDeviceIoError, 0, FaultModule::kKernel, kLogFile);
  }
}

void ReadBallotList(Ballot& ballot) {
  if (!BallotFolder().Status(kListFile)) {
    throw Fault(kFileNotFound, 1, FaultModule::kKernel, kListFile);
  }
  const std::vector<std::string> lines = ReadBallotLines(kListFile);
  if (lines.size() < kListLines) throw Fault(kInputPastEnd, 1, FaultModule::kKernel, kListFile);
  TakeListLines(lines, ballot);
}

}  // namespace

SetAsideTold SetAsideLogged(Session& s) {
  return [&s](const std::string& why) {
    LogFault(s.clock, kPathFileAccessError, kPendingVoteStep, why);
  };
}

// Sysops edit these lists with Unix editors, so any line end counts.
std::vector<std::string> ReadBallotLines(const char* name) {
  const Folder folder = BallotFolder();
  if (!folder.Status(name)) return {};
  return SplitTextLines(folder.ReadWhole(name, 0, FaultModule::kKernel), LineEnds::kAny);
}

void TakeListLines(const std::vector<std::string>& lines, Ballot& ballot) {
  ballot.ScreenLimit = NumericValue(lines[0]);
  // Below 1 no screen could be viewed and no vote answered: the caller would be trapped.
  if (!(ballot.ScreenLimit >= 1)) {
    throw Fault(kIllegalFunctionCall, 1, FaultModule::kKernel, std::string(kListFile) + " line 1");
  }
  for (size_t i = 0; i < 10; ++i) {
    ballot.screenFile[i] = lines[1 + i];
    ballot.description[i] = FitTo(lines[11 + i], kDescriptionWidth);
  }
}

Ballot LoadBallot(Session& s) {
  Ballot ballot;
  try {
    ReadBallotList(ballot);
  } catch (const Fault& fault) {
    RefuseMissingBallot(s, fault);
  }
  // A vote left half-recorded by a door that died is completed first, so
  // the menu shows the counts as they stand.
  if (LeftUnfinished()) {
    BallotLock finishes(SetAsideLogged(s));
  }
  LoadTallies(ballot);
  return ballot;
}

void LoadTallies(Ballot& ballot) { TakeTallyLines(ReadBallotLines(kTallyFile), ballot); }

void TakeTallyLines(const std::vector<std::string>& lines, Ballot& ballot) {
  for (size_t i = 0; i < 10; ++i) {
    const std::string line = i < lines.size() ? lines[i] : "0";
    // A count past 9999 keeps all its digits rather than reading back smaller.
    ballot.tallyText[i] = AllDigits(line) && line.size() > kTallyWidth
                              ? line
                              : FitTo(line.substr(0, kTallyWidth), kTallyWidth);
  }
}

std::string TallyFileText(const std::array<double, 10>& counts) {
  std::string text;
  for (double count : counts) text += CountText(count) + "\r\n";
  return text;
}

void SaveTallies(const std::array<double, 10>& counts) {
  BallotFolder().Replace(kTallyFile, TallyFileText(counts), 6, FaultModule::kKernel);
}

// The list grows with every vote, so it is read a block at a time, and only
// as much of a line is kept as could still equal the name. Each line is taken
// in the form the name is written in, so one written raw by an older door
// still stands for its voter.
bool HasVoted(const std::string& name) {
  const Folder folder = BallotFolder();
  if (!folder.Status(kVoterFile)) return false;
  const std::string wanted = BlankControls(name);
  FileBlocks file = folder.OpenToRead(kVoterFile, 7, FaultModule::kKernel);
  TextStream lines([&file](char* buffer, size_t size) { return file.Read(buffer, size); },
                   LineEnds::kAny);
  std::string line;
  while (std::optional<TextStream::Piece> piece = lines.Next()) {
    if (line.size() <= wanted.size()) line += piece->bytes;
    if (!piece->endsLine) continue;
    if (BlankControls(line) == wanted) return true;
    line.clear();
  }
  return false;
}

// A list whose last line lost its line end (a crash of the machine in the
// middle of an append) gets one first, so the name starts a line of its own.
void AddVoter(const std::string& name) {
  const Folder folder = BallotFolder();
  const std::string last = LastByteOf(folder, kVoterFile);
  const bool openLine = !last.empty() && last != "\n" && last != "\r";
  folder.Append(kVoterFile, (openLine ? "\r\n" : "") + BlankControls(name) + "\r\n", 7,
                FaultModule::kKernel);
}

void LogEntry(Session& s) {
  // Found like every other ballot file, so a DOS copy's TARVO.LOG gets the lines.
  s.doorLog = BallotFolder().OpenToAppend(kLogFile, 7, FaultModule::kKernel);
  const LocalTime t = s.clock.Now();
  WriteLogLine(s, s.caller.UserName + " entered door at " + HhMmSs(t) + " on " + MmDdYyyy(t));
}

// Opened anew rather than through the entry's descriptor: a new poll begun
// during the call has moved that log to its archive, and the vote counts in
// the new poll.
void LogVote(Session& s, const std::string& answer) {
  BallotFolder().Append(kLogFile,
                        BlankControls(s.caller.UserName + " voted for screen #" + answer) + "\r\n",
                        7, FaultModule::kKernel);
}

}  // namespace tarvo
