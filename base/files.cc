// Files on a case-sensitive host for a door whose paths come from DOS-minded
// BBS software: a name that does not exist as given is looked up one path
// component at a time without regard to case, and a writer replaces the very
// file that was read, atomically, so a crash or a full disk never leaves a
// truncated file for the BBS or the ballot to find.
#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/eintr.h"
#include "base/text.h"

namespace tarvo {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The entry of the directory whose name equals name without regard to case;
// the smallest such name when several do, so the choice never varies.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  const std::string wanted = UpperCase(name);
  std::string best;
  for (const std::string& candidate : DirectoryEntries(dir.empty() ? "." : dir)) {
    if (UpperCase(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryOnEintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A missing file in a folder that exists is "File not found"; a missing
// folder on the way is "Path not found".
int16_t FaultNumberFor(int err, const std::string& path) {
  struct stat st;
  const std::string dir = DirectoryOf(path);
  if (err == ENOENT && !(::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    return kPathNotFound;
  }
  return FaultNumberForErrno(err);
}

[[noreturn]] void ThrowErrno(int err, const std::string& what, const std::string& path,
                             int16_t location, FaultModule module) {
  throw Fault(FaultNumberFor(err, path), location, module,
              what + " " + path + ": " + std::strerror(err));
}

// The file a writer writes: the one a reader would open; for a new file, the
// name as given in the folder a reader would find.
std::string WritePath(const std::string& path) {
  std::string found = ResolveReadPath(path);
  size_t slash = found.rfind('/');
  if (Exists(found) || slash == std::string::npos) return found;
  return ResolveReadPath(found.substr(0, slash)) + found.substr(slash);
}

// A symbolic link is followed, so that the link itself survives the rename.
std::string ReplaceTarget(const std::string& path) {
  std::string target = WritePath(path);
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real) != nullptr) return real;
  }
  return target;
}

// Creates a fresh file next to target that nobody else can have opened.
int CreateSibling(const std::string& target, std::string* name) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    *name = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already succeeded
  ::close(fd);
}

[[noreturn]] void TooLarge(const std::string& path, size_t limit, int16_t location,
                           FaultModule module) {
  throw Fault(kOutOfStringSpace, location, module,
              "cannot read " + path + ": larger than " + std::to_string(limit) + " bytes");
}

// Closes fd and throws unless it is a regular file.
void RequireRegular(int fd, const std::string& path, int16_t location, FaultModule module) {
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  const int err = errno;
  if (known && S_ISREG(st.st_mode)) return;
  ::close(fd);
  if (!known) ThrowErrno(err, "cannot open", path, location, module);
  throw Fault(kPathFileAccessError, location, module, path + ": not a regular file");
}

// Opened without blocking, since a FIFO would block a plain open() until a
// writer came; only then is it known to be a regular file.
int OpenRegular(const std::string& path, int16_t location, FaultModule module) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "cannot open", path, location, module);
  RequireRegular(fd, path, location, module);
  return fd;
}

// Opens the file to append, creating it when missing; *created tells which.
int OpenToAppend(const std::string& path, bool* created) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  for (;;) {
    int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) {
      *created = fd >= 0;
      return fd;
    }
  }
}

}  // namespace

std::string ResolveReadPath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  for (const std::string& part : Components(path)) {
    std::string exact = Join(resolved, part);
    if (part == "." || part == ".." || Exists(exact)) {
      resolved = exact;
      continue;
    }
    std::string match = MatchInDirectory(resolved, part);
    if (match.empty()) return path;
    resolved = Join(resolved, match);
  }
  return resolved;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(ResolveReadPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStatus{.regular = S_ISREG(st.st_mode),
                    .directory = S_ISDIR(st.st_mode),
                    .owner = st.st_uid,
                    .group = st.st_gid,
                    .permissions = static_cast<mode_t>(st.st_mode & 07777)};
}

bool MakeDirectory(const std::string& path, int16_t location, FaultModule module) {
  if (::mkdir(path.c_str(), 0775) == 0) return true;
  if (errno == EEXIST) return false;
  ThrowErrno(errno, "cannot create", path, location, module);
}

void MoveFile(const std::string& from, const std::string& to, int16_t location,
              FaultModule module) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    ThrowErrno(errno, "cannot move " + from + " to", to, location, module);
  }
  SyncDirectory(DirectoryOf(to));
  SyncDirectory(DirectoryOf(from));
}

std::optional<std::string> CarryOwnerAndMode(const std::string& path, const FileStatus& status) {
  if (::chown(path.c_str(), status.owner, status.group) != 0 ||
      ::chmod(path.c_str(), status.permissions) != 0) {
    return std::strerror(errno);
  }
  return std::nullopt;
}

std::string ReadWholeFile(const std::string& path, int16_t location, FaultModule module,
                          size_t limit) {
  std::string actual = ResolveReadPath(path);
  FileBlocks file(actual, location, module);
  if (file.Size() > limit) TooLarge(actual, limit, location, module);
  std::string bytes;
  char buffer[8192];
  // The size is checked again as the file is read: it may still be growing.
  while (size_t n = file.Read(buffer, sizeof buffer)) {
    if (bytes.size() + n > limit) TooLarge(actual, limit, location, module);
    bytes.append(buffer, n);
  }
  return bytes;
}

std::string ReadFileRange(const std::string& path, off_t offset, size_t length, int16_t location,
                          FaultModule module) {
  std::string actual = ResolveReadPath(path);
  int fd = OpenRegular(actual, location, module);
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    const ssize_t n = RetryOnEintr([&] {
      return ::pread(fd, bytes.data() + got, length - got, offset + static_cast<off_t>(got));
    });
    if (n < 0) {
      int err = errno;
      ::close(fd);
      ThrowErrno(err, "cannot read", actual, location, module);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

FileBlocks::FileBlocks(const std::string& path, int16_t location, FaultModule module)
    : path_(ResolveReadPath(path)), location_(location), module_(module) {
  fd_ = OpenRegular(path_, location, module);
}

FileBlocks::~FileBlocks() { ::close(fd_); }

size_t FileBlocks::Read(char* buffer, size_t size) {
  const ssize_t n = RetryOnEintr([&] { return ::read(fd_, buffer, size); });
  if (n < 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
  return static_cast<size_t>(n);
}

uintmax_t FileBlocks::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
  return static_cast<uintmax_t>(st.st_size);
}

void FileBlocks::Rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
}

void RequireWritable(const std::string& path, int16_t location, FaultModule module) {
  std::string target = ReplaceTarget(path);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return;
  // Told apart before opening: a FIFO without a reader would not open at all.
  if (!S_ISREG(st.st_mode)) {
    throw Fault(kPathFileAccessError, location, module, target + ": not a regular file");
  }
  int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "cannot write", target, location, module);
  RequireRegular(fd, target, location, module);
  ::close(fd);
}

void ReplaceFile(const std::string& path, std::string_view bytes, int16_t location,
                 FaultModule module) {
  std::string target = ReplaceTarget(path);
  std::string temp;
  int fd = CreateSibling(target, &temp);
  if (fd < 0) ThrowErrno(errno, "cannot create", temp, location, module);
  struct stat old;
  bool ok = true;
  if (::stat(target.c_str(), &old) == 0) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ThrowErrno(err == 0 ? EIO : err, "cannot write", target, location, module);
  }
  SyncDirectory(DirectoryOf(target));
}

void AppendToFile(const std::string& path, std::string_view bytes, int16_t location,
                  FaultModule module) {
  std::string actual = WritePath(path);
  bool created = false;
  int fd = OpenToAppend(actual, &created);
  if (fd < 0) ThrowErrno(errno, "cannot open", actual, location, module);
  RequireRegular(fd, actual, location, module);
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    if (created) ::unlink(actual.c_str());
    ThrowErrno(err == 0 ? EIO : err, "cannot write", actual, location, module);
  }
}

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& path) {
  bool created = false;
  const int fd = OpenToAppend(WritePath(path), &created);
  if (fd < 0) return nullptr;
  // A FIFO with a reader opens, and then blocks or drops what is written.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<AppendFile>(new AppendFile(fd));
}

AppendFile::~AppendFile() { ::close(fd_); }

bool AppendFile::Append(std::string_view bytes) { return WriteAll(fd_, bytes); }

void RemoveFile(const std::string& path, int16_t location, FaultModule module) {
  std::string actual = ResolveReadPath(path);
  if (::unlink(actual.c_str()) != 0) {
    if (errno == ENOENT) return;
    ThrowErrno(errno, "cannot remove", actual, location, module);
  }
  SyncDirectory(DirectoryOf(actual));
}

void TryRemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// flock rather than a record lock: it belongs to the open file, so a program
// that opens the file again for another reason does not lose it.
FileLock::FileLock(const std::string& path, int16_t location, FaultModule module) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0664);
  if (fd_ < 0) ThrowErrno(errno, "cannot open", path, location, module);
  RequireRegular(fd_, path, location, module);
  if (RetryOnEintr([&] { return ::flock(fd_, LOCK_EX); }) != 0) {
    const int err = errno;
    ::close(fd_);
    ThrowErrno(err, "cannot lock", path, location, module);
  }
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace tarvo
