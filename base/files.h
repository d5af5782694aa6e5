// Files by path and files in a folder held by its descriptor, as the door and
// the sysop's tool read and write them on a case-sensitive host: the one
// place where the programs' libraries make file-system calls. Every failure
// is a Fault with the classic error number, unless a call says what it gives
// instead. Only regular files are read and written: a FIFO would block the
// door in open() and a device would never end, so either is refused as the
// file's error, and so is a link the program may not follow.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fault.h"

namespace tarvo {

// The path to open for reading: the path as given when it exists, otherwise the
// one whose components match it without regard to case; the path as given when
// nothing matches (so that opening it reports the file as missing).
[[nodiscard]] std::string ResolveReadPath(const std::string& path);

// The user the program runs as, whose files it trusts as its own.
[[nodiscard]] uid_t RunningUser();

// What an entry is, whose it is and its permission bits, taken from a
// descriptor of it (StatusOf alone looks by path): for the sysop's tool, which
// works out what the door's user may do, and for the owner and mode a new
// file carries over from the old one.
struct FileStatus {
  bool regular = false;
  bool directory = false;
  bool symlink = false;  // the entry is a link (never followed to look)
  uid_t owner = 0;
  gid_t group = 0;
  mode_t permissions = 0;  // the low twelve bits of the mode
};

// How a symbolic link at the last component of a name is taken. Other users
// may write the ballot's folder, so a link there could point a program run as
// root at any file; a link the BBS made to a drop file is followed when its
// owner is one the door trusts anyway.
enum class Links {
  kRefused,      // the file's fault: every file of the ballot folder
  kTrustedOnly,  // followed once when owned by root or the running user
};

// The most ReadWholeFile takes by default: drop files, configuration files and
// ballot lists are a few kilobytes, so anything this large is not one.
inline constexpr size_t kWholeFileLimit = 1024 * 1024;

// A regular file open for reading in blocks, for files of any size (screens):
// memory stays the size of the caller's buffer.
class FileBlocks {
 public:
  // The file by path, found as above; a link at it followed only when trusted.
  FileBlocks(const std::string& path, int16_t location, FaultModule module);
  ~FileBlocks();
  FileBlocks(FileBlocks&& other) noexcept;
  FileBlocks(const FileBlocks&) = delete;
  FileBlocks& operator=(const FileBlocks&) = delete;
  FileBlocks& operator=(FileBlocks&&) = delete;

  // Up to size bytes into buffer; 0 at the end of the file.
  [[nodiscard]] size_t Read(char* buffer, size_t size);
  // What is left of the file, read to its end; a file larger than limit is
  // kOutOfStringSpace.
  [[nodiscard]] std::string ReadAll(size_t limit = kWholeFileLimit);
  // length bytes from offset (a record of a fixed-length record file); fewer
  // at the end of the file.
  [[nodiscard]] std::string ReadAt(off_t offset, size_t length);
  uintmax_t Size() const;
  // The open file's own owner and mode.
  FileStatus Status() const;
  // Back to the first byte.
  void Rewind();

 private:
  friend class Folder;
  FileBlocks(int fd, std::string shown, int16_t location, FaultModule module)
      : fd_(fd), path_(std::move(shown)), location_(location), module_(module) {}
  int fd_;
  std::string path_;
  int16_t location_;
  FaultModule module_;
};

// A file held open to append to (a log), its descriptor closed on exec like
// every other the door opens.
class AppendFile {
 public:
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // False when not every byte could be written.
  [[nodiscard]] bool Append(std::string_view bytes);

 private:
  friend class Folder;
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_;
};

// An exclusive lock on a file, held while the object lives, for the programs
// that change a set of files together. Waits while another holds it; the end
// of the process lets go of it, whatever ends the process.
class FileLock {
 public:
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock& operator=(FileLock&&) = delete;

 private:
  friend class Folder;
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

// A folder held by its descriptor: each name is one entry of it, looked up
// without regard to case (the exact name first, else the smallest match), so
// a folder renamed or swapped for a link under the program's feet changes
// nothing about which files it reads and writes. A link at a name is taken
// as the folder's Links say; anything but a regular file is the file's fault
// (kPathFileAccessError, saying what it is). Every writer replaces its file
// whole (a new file in the folder renamed over the name), so no reader ever
// finds it half-written and nothing is ever written through a link.
class Folder {
 public:
  // The folder at path (found without regard to case; links on the way to
  // it followed). A missing one is kPathNotFound.
  static Folder Open(const std::string& path, Links links, int16_t location, FaultModule module);
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder& operator=(Folder&&) = delete;

  // The folder's path as opened, for messages.
  const std::string& path() const { return path_; }
  // The folder itself.
  FileStatus Self() const;
  // The entry's name on disk; the name as given when there is none.
  [[nodiscard]] std::string Find(const std::string& name) const;
  // The entry's path as found, for messages (the bare name in ".").
  [[nodiscard]] std::string PathOf(const std::string& name) const { return Shown(Find(name)); }
  // The names in the folder, "." and ".." left out.
  [[nodiscard]] std::vector<std::string> Entries() const;
  // What the entry is, a link not followed; nothing when there is none.
  [[nodiscard]] std::optional<FileStatus> Status(const std::string& name) const;

  [[nodiscard]] FileBlocks OpenToRead(const std::string& name, int16_t location,
                                      FaultModule module) const;
  [[nodiscard]] std::string ReadWhole(const std::string& name, int16_t location, FaultModule module,
                                      size_t limit = kWholeFileLimit) const;
  // Throws the Fault that writing the file would meet, before anything is
  // written: an existing file the program may not write, or one that is not
  // a regular file. A missing file passes (it is created when written).
  void RequireWritable(const std::string& name, int16_t location, FaultModule module) const;
  // Replaces the file with these bytes: written to a new file in the same
  // folder (created exclusively, given the old file's owner where the host
  // lets it and its permission bits, never setuid, setgid or sticky), flushed
  // to disk, then renamed over the name.
  void Replace(const std::string& name, std::string_view bytes, int16_t location,
               FaultModule module) const;
  // Replace, the new file given the owner, group and permission bits of
  // status (taken from the old file's descriptor). The host's reason when it
  // refuses the owner (only root may give a file away); the bytes are
  // written either way.
  std::optional<std::string> ReplaceAs(const std::string& name, std::string_view bytes,
                                       const FileStatus& status, int16_t location,
                                       FaultModule module) const;
  // Appends bytes to the file (created if missing) and flushes them to disk.
  // A file this call created is removed again when the bytes could not be
  // written, so a full disk leaves no empty file behind. A file with other
  // names (hard links) is refused: it may be a file from elsewhere linked in,
  // root's own among them.
  void Append(const std::string& name, std::string_view bytes, int16_t location,
              FaultModule module) const;
  // The file held open to append to, created when missing, refused as above.
  [[nodiscard]] std::unique_ptr<AppendFile> OpenToAppend(const std::string& name, int16_t location,
                                                         FaultModule module) const;
  // Creates the folder (0775 less the umask); false when the name is taken.
  bool MakeFolder(const std::string& name, int16_t location, FaultModule module) const;
  // The folder by that name, never through a link.
  [[nodiscard]] Folder Enter(const std::string& name, int16_t location, FaultModule module) const;
  // Moves the entry to toName in the folder to (both on one file system),
  // never over an entry there, and makes the move last.
  void Move(const std::string& name, const Folder& to, const std::string& toName, int16_t location,
            FaultModule module) const;
  // Removes the file and makes the removal last; a missing file is no fault.
  void Remove(const std::string& name, int16_t location, FaultModule module) const;
  // Removes the entry by the name as given when it can. For a leftover that
  // does no harm where it stays, so a failure is not told, and the removal
  // need not last: one that comes back after a crash is found again.
  void TryRemove(const std::string& name) const;
  // The lock on the file by that name as given (every program that takes it
  // names it the same way), created when missing; kPathFileAccessError when
  // it is not a regular file.
  [[nodiscard]] FileLock Lock(const std::string& name, int16_t location, FaultModule module) const;

 private:
  Folder(int fd, std::string path, Links links) : fd_(fd), path_(std::move(path)), links_(links) {}
  struct Spot;
  // Where name's bytes are: here, or where a trusted link points.
  Spot Locate(const std::string& name, int16_t location, FaultModule module) const;
  std::string Shown(const std::string& name) const;
  std::optional<std::string> Write(const std::string& name, std::string_view bytes,
                                   const FileStatus* as, int16_t location,
                                   FaultModule module) const;
  int OpenAppending(const Spot& at, int16_t location, FaultModule module, bool* created) const;
  void Sync() const;
  int fd_;
  std::string path_;
  Links links_;
};

// What the file at path is, a link at it followed: for files the sysop names
// by path (screens). Nothing when there is no such file.
[[nodiscard]] std::optional<FileStatus> StatusOf(const std::string& path);

// By path: the path's folder opened as Folder::Open does, with
// Links::kTrustedOnly, and the last component taken in it (the BBS's files
// and the configuration, which the sysop names).

// The whole file. A file that is not a regular file is kPathFileAccessError,
// one larger than limit kOutOfStringSpace, each with a detail that says so.
[[nodiscard]] std::string ReadWholeFile(const std::string& path, int16_t location,
                                        FaultModule module, size_t limit = kWholeFileLimit);

// length bytes from offset of a regular file; fewer at the end of the file.
[[nodiscard]] std::string ReadFileRange(const std::string& path, off_t offset, size_t length,
                                        int16_t location, FaultModule module);

// Folder::Replace on the path's folder; a trusted link is followed, so that
// the link itself survives and the file it names is replaced.
void ReplaceFile(const std::string& path, std::string_view bytes, int16_t location,
                 FaultModule module);

}  // namespace tarvo
