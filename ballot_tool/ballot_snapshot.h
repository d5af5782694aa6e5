// Everything the sysop's tool looks at in a ballot directory, gathered in one
// pass with the door's own readers, so that checking, ranking and drawing the
// ballot are pure functions of it. The door's user may differ from the one
// running the tool; the facts keep each file's owner and mode so that what
// that user may do can be worked out.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

// Who the door runs as.
struct DoorUser {
  std::string name;
  uid_t uid = 0;
  std::vector<gid_t> groups;  // the primary group first
};

enum class FileKind { kMissing, kRegular, kDirectory, kLink, kOther };

// One name as the door would find it (the case-insensitive lookup).
struct FileFacts {
  std::string name;  // as the door names it
  std::string path;  // as found on disk (the name when missing)
  FileKind kind = FileKind::kMissing;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the permission bits
  // The bytes, for a regular file the tool could read; otherwise why not.
  std::optional<std::string> bytes;
  std::string readError;
};

enum class Access { kRead = 4, kWrite = 2, kSearch = 1 };

// What the permission bits give this user (root may read and write anything).
bool Permits(const DoorUser& user, const FileFacts& file, Access access);

struct BallotSnapshot {
  DoorUser user;
  FileFacts directory;               // "." itself
  FileFacts list;                    // tarvo.lst
  FileFacts tallies;                 // tarvo.vot
  FileFacts voters;                  // voters.dat
  FileFacts log;                     // tarvo.log
  FileFacts lock;                    // tarvo.lck
  FileFacts pending;                 // tarvo.pending
  FileFacts errors;                  // SORREL.ERR
  std::array<FileFacts, 3> opening;  // tarvo1.dat, tarvo2.dat, tarvo3.dat
  // As the door reads them; empty when missing or unreadable.
  std::vector<std::string> listLines;
  std::vector<std::string> tallyLines;
  std::vector<std::string> voterLines;
  // The screen files named in lines 2-11 of tarvo.lst (names trimmed as the
  // door trims them); as many as the list names.
  std::vector<FileFacts> screens;
};

// Reads the ballot in the current directory.
BallotSnapshot TakeSnapshot(const DoorUser& user);

}  // namespace tarvo
