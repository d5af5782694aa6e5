// Entering a folder as its owner. Run by root on a folder that another user
// owns, the sysop's tool becomes that user for the rest of the process
// (groups, then group, then user, as su does), so that nothing placed in the
// folder can make root read, write or own a file where the owner could not.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvo {

enum class FolderEntry {
  kEntered,            // it is the current directory now
  kCannotOpen,         // error says why
  kOwnerUnknown,       // the owner's uid has no user entry
  kCannotBecomeOwner,  // a step failed (error), or root could still be taken back
  kCannotEnter,        // the owner may not enter it (error)
};

struct EnteredFolder {
  FolderEntry outcome = FolderEntry::kCannotOpen;
  uid_t owner = 0;        // as the opened folder has it
  std::string ownerName;  // when the tool had to become the owner
  int error = 0;          // errno of the step that failed
};

// Opens dir and makes it the current directory. When the process runs as
// root and the folder's owner is not root, it first becomes the owner, for
// good: the owner is taken from the opened folder, never from a second look
// at the path.
[[nodiscard]] EnteredFolder EnterFolderAsOwner(const std::string& dir);

}  // namespace tarvo
