// Files on a case-sensitive host for a door whose paths come from DOS-minded
// BBS software: a name that does not exist as given is looked up one path
// component at a time without regard to case, and a writer replaces the very
// file that was read, atomically, so a crash or a full disk never leaves a
// truncated file for the BBS or the ballot to find.
//
// Everything is done relative to a folder's descriptor and the last component
// is never followed by the system: the program itself decides whether a link
// there may be followed, and the owner and mode it looks at are those of the
// descriptor it opened, so nothing is looked up twice by path.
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
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/eintr.h"
#include "base/text.h"

namespace tarvo {
namespace {

// Every file is opened without blocking (a FIFO would block open() until a
// writer came), without becoming the terminal and without following a link.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
// Only the permission bits travel to a new file: never setuid, setgid or sticky.
constexpr mode_t kCarriedBits = 0777;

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

std::vector<std::string> EntriesOf(int dirfd) {
  std::vector<std::string> names;
  const int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

// The entry of the folder whose name equals name without regard to case; the
// smallest such name when several do, so the choice never varies.
std::string MatchIn(int dirfd, const std::string& name) {
  const std::string wanted = UpperCase(name);
  std::string best;
  for (const std::string& candidate : EntriesOf(dirfd)) {
    if (UpperCase(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}

std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string match = MatchIn(fd, name);
  ::close(fd);
  return match;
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

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void ThrowErrno(int err, const std::string& what, const std::string& shown,
                             int16_t location, FaultModule module) {
  throw Fault(FaultNumberForErrno(err), location, module,
              what + " " + shown + ": " + std::strerror(err));
}

[[noreturn]] void NotRegular(const std::string& shown, const struct stat& st, int16_t location,
                             FaultModule module) {
  const char* what = S_ISLNK(st.st_mode)   ? "a symbolic link, not followed"
                     : S_ISDIR(st.st_mode) ? "a folder, not a regular file"
                                           : "not a regular file";
  throw Fault(kPathFileAccessError, location, module, shown + ": " + what);
}

[[noreturn]] void ALink(const std::string& shown, int16_t location, FaultModule module) {
  struct stat st {};
  st.st_mode = S_IFLNK;
  NotRegular(shown, st, location, module);
}

// Throws for an open that failed: a link the open would not follow is told
// as one (ELOOP from O_NOFOLLOW).
[[noreturn]] void OpenFailed(int err, const std::string& what, const std::string& shown,
                             int16_t location, FaultModule module) {
  if (err == ELOOP) ALink(shown, location, module);
  ThrowErrno(err, what, shown, location, module);
}

// Closes fd and throws unless it is a regular file.
void RequireRegular(int fd, const std::string& shown, int16_t location, FaultModule module) {
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  const int err = errno;
  if (known && S_ISREG(st.st_mode)) return;
  ::close(fd);
  if (!known) ThrowErrno(err, "cannot open", shown, location, module);
  NotRegular(shown, st, location, module);
}

FileStatus StatusFrom(const struct stat& st) {
  return FileStatus{.regular = S_ISREG(st.st_mode),
                    .directory = S_ISDIR(st.st_mode),
                    .symlink = S_ISLNK(st.st_mode),
                    .owner = st.st_uid,
                    .group = st.st_gid,
                    .permissions = static_cast<mode_t>(st.st_mode & 07777)};
}

[[noreturn]] void TooLarge(const std::string& shown, size_t limit, int16_t location,
                           FaultModule module) {
  throw Fault(kOutOfStringSpace, location, module,
              "cannot read " + shown + ": larger than " + std::to_string(limit) + " bytes");
}

// A link's owner and where it points, both from one descriptor of the link
// itself, so the link checked is the link read.
struct LinkSeen {
  uid_t owner = 0;
  std::string target;
};

std::optional<LinkSeen> LinkAt(int dirfd, const std::string& name) {
  const int fd = ::openat(dirfd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<LinkSeen> seen;
  if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", target, sizeof target);
    if (n > 0 && static_cast<size_t>(n) < sizeof target) {
      seen = LinkSeen{.owner = st.st_uid, .target = std::string(target, static_cast<size_t>(n))};
    }
  }
  ::close(fd);
  return seen;
}

bool Trusted(uid_t owner) { return owner == 0 || owner == RunningUser(); }

}  // namespace

// Where a name's bytes are: the folder and the entry in it, never a link.
struct Folder::Spot {
  Folder folder;
  std::string name;
  std::string Shown() const { return folder.Shown(name); }
};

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

uid_t RunningUser() { return ::geteuid(); }

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StatusFrom(st);
}

Folder Folder::Open(const std::string& path, Links links, int16_t location, FaultModule module) {
  const std::string actual = ResolveReadPath(path);
  // O_PATH: a folder the program may only search is still one it may use.
  const int fd = ::open(actual.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      throw Fault(kPathNotFound, location, module,
                  "cannot open " + actual + ": " + std::strerror(err));
    }
    ThrowErrno(err, "cannot open", actual, location, module);
  }
  return Folder(fd, actual, links);
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), links_(other.links_) {
  other.fd_ = -1;
}

FileStatus Folder::Self() const {
  struct stat st {};
  ::fstat(fd_, &st);
  return StatusFrom(st);
}

// A file of the current folder is named as the program names it.
std::string Folder::Shown(const std::string& name) const {
  return path_ == "." ? name : Join(path_, name);
}

std::string Folder::Find(const std::string& name) const {
  struct stat st;
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  std::string match = MatchIn(fd_, name);
  return match.empty() ? name : match;
}

std::vector<std::string> Folder::Entries() const { return EntriesOf(fd_); }

std::optional<FileStatus> Folder::Status(const std::string& name) const {
  const int fd = ::openat(fd_, Find(name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return StatusFrom(st);
}

Folder::Spot Folder::Locate(const std::string& name, int16_t location, FaultModule module) const {
  const std::string found = Find(name);
  const int here = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (here < 0) ThrowErrno(errno, "cannot open", Shown(found), location, module);
  Spot spot{Folder(here, path_, Links::kRefused), found};
  if (links_ == Links::kRefused) return spot;
  const std::optional<LinkSeen> link = LinkAt(fd_, found);
  if (!link) return spot;
  if (!Trusted(link->owner)) {
    throw Fault(kPathFileAccessError, location, module,
                Shown(found) + ": a symbolic link of another user, not followed");
  }
  // Followed once: a link the target names in its turn is the file's fault.
  const std::string dir = DirectoryOf(link->target);
  const int there = ::openat(fd_, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (there < 0) {
    throw Fault(kPathNotFound, location, module,
                "cannot open " + link->target + ": " + std::strerror(errno));
  }
  const std::string shownDir = link->target[0] == '/' || path_ == "." ? dir : Join(path_, dir);
  return Spot{Folder(there, shownDir, Links::kRefused), BaseName(link->target)};
}

FileBlocks Folder::OpenToRead(const std::string& name, int16_t location, FaultModule module) const {
  const Spot at = Locate(name, location, module);
  const int fd = ::openat(at.folder.fd_, at.name.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) OpenFailed(errno, "cannot open", at.Shown(), location, module);
  RequireRegular(fd, at.Shown(), location, module);
  return FileBlocks(fd, at.Shown(), location, module);
}

std::string Folder::ReadWhole(const std::string& name, int16_t location, FaultModule module,
                              size_t limit) const {
  return OpenToRead(name, location, module).ReadAll(limit);
}

void Folder::RequireWritable(const std::string& name, int16_t location, FaultModule module) const {
  const Spot at = Locate(name, location, module);
  // Told apart before opening: a FIFO without a reader would not open at all.
  struct stat st;
  if (::fstatat(at.folder.fd_, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode)) NotRegular(at.Shown(), st, location, module);
  const int fd = ::openat(at.folder.fd_, at.name.c_str(), O_WRONLY | kOpenFlags);
  if (fd < 0) OpenFailed(errno, "cannot write", at.Shown(), location, module);
  RequireRegular(fd, at.Shown(), location, module);
  ::close(fd);
}

void Folder::Sync() const {
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already succeeded
  ::close(fd);
}

std::optional<std::string> Folder::Write(const std::string& name, std::string_view bytes,
                                         const FileStatus* as, int16_t location,
                                         FaultModule module) const {
  const Spot at = Locate(name, location, module);
  const int dir = at.folder.fd_;
  // The old file's mode, from a descriptor of the entry itself.
  std::optional<FileStatus> old;
  if (const int fd = ::openat(dir, at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (known && !S_ISREG(st.st_mode)) NotRegular(at.Shown(), st, location, module);
    if (known) old = StatusFrom(st);
  }
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (;;) {
    temp = at.name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) ThrowErrno(errno, "cannot create", at.folder.Shown(temp), location, module);
  // The owner before the mode: a change of owner may clear mode bits.
  const FileStatus* carried = as != nullptr ? as : (old ? &*old : nullptr);
  std::optional<std::string> ownerRefused;
  if (carried != nullptr && ::fchown(fd, carried->owner, carried->group) != 0) {
    ownerRefused = std::strerror(errno);
  }
  bool ok = carried == nullptr || ::fchmod(fd, carried->permissions & kCarriedBits) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::renameat(dir, temp.c_str(), dir, at.name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlinkat(dir, temp.c_str(), 0);
    ThrowErrno(err == 0 ? EIO : err, "cannot write", at.Shown(), location, module);
  }
  at.folder.Sync();
  return ownerRefused;
}

void Folder::Replace(const std::string& name, std::string_view bytes, int16_t location,
                     FaultModule module) const {
  Write(name, bytes, nullptr, location, module);
}

std::optional<std::string> Folder::ReplaceAs(const std::string& name, std::string_view bytes,
                                             const FileStatus& status, int16_t location,
                                             FaultModule module) const {
  return Write(name, bytes, &status, location, module);
}

// Opens the file to append, creating it when missing; *created tells which.
int Folder::OpenAppending(const Spot& at, int16_t location, FaultModule module,
                          bool* created) const {
  // Told apart before opening: a FIFO without a reader would not open at all.
  struct stat st;
  if (::fstatat(at.folder.fd_, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(st.st_mode)) {
    NotRegular(at.Shown(), st, location, module);
  }
  constexpr int kFlags = O_WRONLY | O_APPEND | kOpenFlags;
  int fd = -1;
  for (;;) {
    fd = ::openat(at.folder.fd_, at.name.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) break;
    fd = ::openat(at.folder.fd_, at.name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) {
      *created = fd >= 0;
      break;
    }
  }
  if (fd < 0) OpenFailed(errno, "cannot open", at.Shown(), location, module);
  RequireRegular(fd, at.Shown(), location, module);
  if (::fstat(fd, &st) == 0 && st.st_nlink > 1) {
    ::close(fd);
    throw Fault(kPathFileAccessError, location, module,
                at.Shown() + ": a file with other names (hard links), not written");
  }
  return fd;
}

void Folder::Append(const std::string& name, std::string_view bytes, int16_t location,
                    FaultModule module) const {
  const Spot at = Locate(name, location, module);
  bool created = false;
  const int fd = OpenAppending(at, location, module, &created);
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    if (created) ::unlinkat(at.folder.fd_, at.name.c_str(), 0);
    ThrowErrno(err == 0 ? EIO : err, "cannot write", at.Shown(), location, module);
  }
}

std::unique_ptr<AppendFile> Folder::OpenToAppend(const std::string& name, int16_t location,
                                                 FaultModule module) const {
  bool created = false;
  const int fd = OpenAppending(Locate(name, location, module), location, module, &created);
  return std::unique_ptr<AppendFile>(new AppendFile(fd));
}

bool Folder::MakeFolder(const std::string& name, int16_t location, FaultModule module) const {
  if (::mkdirat(fd_, name.c_str(), 0775) == 0) {
    Sync();
    return true;
  }
  if (errno == EEXIST) return false;
  ThrowErrno(errno, "cannot create", Shown(name), location, module);
}

Folder Folder::Enter(const std::string& name, int16_t location, FaultModule module) const {
  const std::string found = Find(name);
  const int fd = ::openat(fd_, found.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat st;
    if (::fstatat(fd_, found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
      const char* what = S_ISLNK(st.st_mode) ? "a symbolic link, not followed" : "not a folder";
      throw Fault(kPathFileAccessError, location, module, Shown(found) + ": " + what);
    }
    OpenFailed(err, "cannot open", Shown(found), location, module);
  }
  return Folder(fd, Shown(found), links_);
}

void Folder::Move(const std::string& name, const Folder& to, const std::string& toName,
                  int16_t location, FaultModule module) const {
  const std::string found = Find(name);
  // A file system that cannot refuse to replace gets the plain rename, after
  // a look (the name was made fresh or looked for by the caller anyway).
  int moved = ::renameat2(fd_, found.c_str(), to.fd_, toName.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && errno == EINVAL && !to.Status(toName)) {
    moved = ::renameat(fd_, found.c_str(), to.fd_, toName.c_str());
  }
  if (moved != 0) {
    ThrowErrno(errno, "cannot move " + Shown(found) + " to", to.Shown(toName), location, module);
  }
  to.Sync();
  Sync();
}

void Folder::Remove(const std::string& name, int16_t location, FaultModule module) const {
  const std::string found = Find(name);
  if (::unlinkat(fd_, found.c_str(), 0) != 0) {
    if (errno == ENOENT) return;
    ThrowErrno(errno, "cannot remove", Shown(found), location, module);
  }
  Sync();
}

void Folder::TryRemove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }

// flock rather than a record lock: it belongs to the open file, so a program
// that opens the file again for another reason does not lose it.
FileLock Folder::Lock(const std::string& name, int16_t location, FaultModule module) const {
  const int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0664);
  if (fd < 0) OpenFailed(errno, "cannot open", Shown(name), location, module);
  RequireRegular(fd, Shown(name), location, module);
  if (RetryOnEintr([&] { return ::flock(fd, LOCK_EX); }) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowErrno(err, "cannot lock", Shown(name), location, module);
  }
  return FileLock(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileBlocks::FileBlocks(const std::string& path, int16_t location, FaultModule module)
    : FileBlocks(Folder::Open(DirectoryOf(path), Links::kTrustedOnly, location, module)
                     .OpenToRead(BaseName(path), location, module)) {}

FileBlocks::FileBlocks(FileBlocks&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      location_(other.location_),
      module_(other.module_) {
  other.fd_ = -1;
}

FileBlocks::~FileBlocks() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileBlocks::Read(char* buffer, size_t size) {
  const ssize_t n = RetryOnEintr([&] { return ::read(fd_, buffer, size); });
  if (n < 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
  return static_cast<size_t>(n);
}

std::string FileBlocks::ReadAll(size_t limit) {
  if (Size() > limit) TooLarge(path_, limit, location_, module_);
  std::string bytes;
  char buffer[8192];
  // The size is checked again as the file is read: it may still be growing.
  while (size_t n = Read(buffer, sizeof buffer)) {
    if (bytes.size() + n > limit) TooLarge(path_, limit, location_, module_);
    bytes.append(buffer, n);
  }
  return bytes;
}

std::string FileBlocks::ReadAt(off_t offset, size_t length) {
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    const ssize_t n = RetryOnEintr([&] {
      return ::pread(fd_, bytes.data() + got, length - got, offset + static_cast<off_t>(got));
    });
    if (n < 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

uintmax_t FileBlocks::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
  return static_cast<uintmax_t>(st.st_size);
}

FileStatus FileBlocks::Status() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
  return StatusFrom(st);
}

void FileBlocks::Rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) ThrowErrno(errno, "cannot read", path_, location_, module_);
}

AppendFile::~AppendFile() { ::close(fd_); }

bool AppendFile::Append(std::string_view bytes) { return WriteAll(fd_, bytes); }

std::string ReadWholeFile(const std::string& path, int16_t location, FaultModule module,
                          size_t limit) {
  return FileBlocks(path, location, module).ReadAll(limit);
}

std::string ReadFileRange(const std::string& path, off_t offset, size_t length, int16_t location,
                          FaultModule module) {
  return FileBlocks(path, location, module).ReadAt(offset, length);
}

void ReplaceFile(const std::string& path, std::string_view bytes, int16_t location,
                 FaultModule module) {
  Folder::Open(DirectoryOf(path), Links::kTrustedOnly, location, module)
      .Replace(BaseName(path), bytes, location, module);
}

}  // namespace tarvo
