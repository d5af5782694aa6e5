// Files by path, as the door reads and writes them on a case-sensitive host:
// the one place where the programs' libraries make file-system calls. Every
// failure is a Fault with the classic error number, unless a call says what
// it gives instead; every writer replaces its file whole, so no reader ever
// finds it half-written. Only regular files are read: a FIFO would block the
// door in open() and a device would never end, so either is refused as the
// file's error.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"

namespace tarvo {

// The path to open for reading: the path as given when it exists, otherwise the
// one whose components match it without regard to case; the path as given when
// nothing matches (so that opening it reports the file as missing).
[[nodiscard]] std::string ResolveReadPath(const std::string& path);

// True when the file (found as above) exists and is not a directory.
[[nodiscard]] bool FileExists(const std::string& path);

// The names in the directory, "." and ".." left out; none when it cannot be
// read.
[[nodiscard]] std::vector<std::string> DirectoryEntries(const std::string& dir);

// What a path is, whose it is and its permission bits, a symbolic link
// followed: for the sysop's tool, which works out what the door's user may do.
struct FileStatus {
  bool regular = false;
  bool directory = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t permissions = 0;  // the low twelve bits of the mode
};

// Nothing when there is no such file (or it cannot be looked at).
[[nodiscard]] std::optional<FileStatus> StatusOf(const std::string& path);

// Creates the directory by the name as given (0775 less the umask); false
// when it exists already. Throws Fault(errno's number, location, module) for
// any other failure.
bool MakeDirectory(const std::string& path, int16_t location, FaultModule module);

// Renames the file from the one path to the other (in one file system) and
// makes the move last; throws as above when it cannot.
void MoveFile(const std::string& from, const std::string& to, int16_t location, FaultModule module);

// Gives the file the owner, group and permission bits of status, so that a
// file made anew is as the old one was for the door's user. The host's reason
// when it refuses (only root may give a file away).
[[nodiscard]] std::optional<std::string> CarryOwnerAndMode(const std::string& path,
                                                           const FileStatus& status);

// The most ReadWholeFile takes by default: drop files, configuration files and
// ballot lists are a few kilobytes, so anything this large is not one.
inline constexpr size_t kWholeFileLimit = 1024 * 1024;

// The whole file, found as above. Throws Fault(errno's number, location, module);
// a file that is not a regular file is kPathFileAccessError, one larger than
// limit kOutOfStringSpace, each with a detail that says so.
[[nodiscard]] std::string ReadWholeFile(const std::string& path, int16_t location,
                                        FaultModule module, size_t limit = kWholeFileLimit);

// length bytes from offset of a regular file (a record of a fixed-length
// record file); fewer at the end of the file.
[[nodiscard]] std::string ReadFileRange(const std::string& path, off_t offset, size_t length,
                                        int16_t location, FaultModule module);

// A regular file open for reading in blocks, for files of any size (screens):
// memory stays the size of the caller's buffer.
class FileBlocks {
 public:
  FileBlocks(const std::string& path, int16_t location, FaultModule module);
  ~FileBlocks();
  FileBlocks(const FileBlocks&) = delete;
  FileBlocks& operator=(const FileBlocks&) = delete;

  // Up to size bytes into buffer; 0 at the end of the file.
  [[nodiscard]] size_t Read(char* buffer, size_t size);
  uintmax_t Size() const;
  // Back to the first byte.
  void Rewind();

 private:
  int fd_;
  std::string path_;
  int16_t location_;
  FaultModule module_;
};

// Throws the Fault that writing the file would meet, before anything is
// written: an existing file the door may not write, or one that is not a
// regular file. A missing file passes (it is created when written).
void RequireWritable(const std::string& path, int16_t location, FaultModule module);

// Replaces the file with these bytes: written to a new file in the same
// directory (created exclusively, with the old file's permissions), flushed to
// disk, then renamed over the old one. The path is resolved as for reading, so
// a writer writes back the very file that was read.
void ReplaceFile(const std::string& path, std::string_view bytes, int16_t location,
                 FaultModule module);

// Appends bytes to the file (created if missing) and flushes them to disk;
// opened and closed per call. A file this call created is removed again when
// the bytes could not be written, so a full disk leaves no empty file behind.
void AppendToFile(const std::string& path, std::string_view bytes, int16_t location,
                  FaultModule module);

// A file held open to append to (a log), created when missing, its
// descriptor closed on exec like every other the door opens.
class AppendFile {
 public:
  // Nothing when the file cannot be opened to append or is not a regular file.
  static std::unique_ptr<AppendFile> Open(const std::string& path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // False when not every byte could be written.
  [[nodiscard]] bool Append(std::string_view bytes);

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_;
};

// Removes the file, found as for reading, and makes the removal last; a
// missing file is no fault.
void RemoveFile(const std::string& path, int16_t location, FaultModule module);

// Removes the file by the name as given when it can. For a leftover that does
// no harm where it stays, so a failure is not told, and the removal need not
// last: one that comes back after a crash is found again.
void TryRemoveFile(const std::string& path);

// An exclusive lock on a file, held while the object lives, for the programs
// that change a set of files together. The file is named as given (every
// program that takes the lock names it the same way) and created when
// missing. Waits while another holds it; the end of the process lets go of
// it, whatever ends the process.
class FileLock {
 public:
  // Throws Fault(errno's number, location, module) when the file cannot be
  // opened or locked; kPathFileAccessError when it is not a regular file.
  FileLock(const std::string& path, int16_t location, FaultModule module);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace tarvo
