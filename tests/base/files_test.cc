// Files on a case-sensitive host: names found without regard to case, the
// atomic replace that never leaves a half-written file, appends, the lock,
// and the faults for what is missing or not a regular file.
#include "base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

int ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

int EntriesIn(const std::string& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// 1 when write faults in a child process whose files may grow to no more than
// limit bytes, as on a full disk; 0 when it does not.
int FaultsUnderSizeLimit(rlim_t limit, const std::function<void()>& write) {
  pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    try {
      write();
    } catch (const Fault&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FilesTest : public ::testing::Test {
 protected:
  std::string dir = testing::MakeTempDir();
  // The test's folder (or one in it) as a ballot folder holds it.
  Folder Here(const std::string& sub = "") const {
    return Folder::Open(dir + sub, Links::kRefused, 1, FaultModule::kKernel);
  }
};

// A path as the BBS names a file: its folder and the name in it.
void AppendToFile(const std::string& path, std::string_view bytes, int16_t location,
                  FaultModule module) {
  const fs::path p(path);
  Folder::Open(p.parent_path(), Links::kTrustedOnly, location, module)
      .Append(p.filename(), bytes, location, module);
}

// What a reader finds by the name: a file, not a folder.
bool FoundAsFile(const std::string& path) {
  const std::optional<FileStatus> status = StatusOf(ResolveReadPath(path));
  return status && !status->directory;
}

TEST_F(FilesTest, ResolvesEachComponentWithoutRegardToCase) {
  Write(dir + "/Node1/door.sys", "x");
  EXPECT_EQ(ResolveReadPath(dir + "/NODE1/DOOR.SYS"), dir + "/Node1/door.sys");
  EXPECT_EQ(ResolveReadPath(dir + "/node1/Door.Sys"), dir + "/Node1/door.sys");
  EXPECT_EQ(ResolveReadPath(dir + "//NODE1/./DOOR.SYS"), dir + "/Node1/./door.sys");
  EXPECT_TRUE(FoundAsFile(dir + "/NODE1/DOOR.SYS"));
  EXPECT_FALSE(FoundAsFile(dir + "/NODE1"));
}

TEST_F(FilesTest, PrefersTheExactNameAndKeepsAMissingPathAsGiven) {
  Write(dir + "/DOOR.SYS", "upper");
  Write(dir + "/door.sys", "lower");
  EXPECT_EQ(ResolveReadPath(dir + "/door.sys"), dir + "/door.sys");
  EXPECT_EQ(ResolveReadPath(dir + "/Door.sys"), dir + "/DOOR.SYS");  // smallest match
  EXPECT_EQ(ResolveReadPath(dir + "/NONE/DOOR.SYS"), dir + "/NONE/DOOR.SYS");
  EXPECT_FALSE(FoundAsFile(dir + "/NONE/DOOR.SYS"));
}

TEST_F(FilesTest, ResolvesRelativePaths) {
  Write(dir + "/Sub/Tarvo.Lst", "x");
  testing::ScopedChdir here(dir);
  EXPECT_EQ(ResolveReadPath("sub/tarvo.lst"), "Sub/Tarvo.Lst");
  EXPECT_EQ(ReadWholeFile("SUB/TARVO.LST", 1, FaultModule::kDropFile), "x");
}

TEST_F(FilesTest, ReadsBytesExactlyAndReportsAMissingFile) {
  std::string bytes("a\0b\r\n\x1a\xff", 7);
  Write(dir + "/f", bytes);
  EXPECT_EQ(ReadWholeFile(dir + "/F", 1, FaultModule::kDropFile), bytes);
  try {
    (void)ReadWholeFile(dir + "/missing", 7, FaultModule::kKernel);
    FAIL() << "no fault";
  } catch (const Fault& f) {
    EXPECT_EQ(f.number(), kFileNotFound);
    EXPECT_EQ(f.location(), 7);
    EXPECT_EQ(f.module(), FaultModule::kKernel);
  }
}

TEST_F(FilesTest, ReplaceWritesBackTheFileThatWasReadWithItsMode) {
  Write(dir + "/Node1/Door.Sys", "old");
  ::chmod((dir + "/Node1/Door.Sys").c_str(), 0640);
  ReplaceFile(dir + "/NODE1/DOOR.SYS", "new\r\n", 1, FaultModule::kDropFile);
  EXPECT_EQ(ReadWholeFile(dir + "/Node1/Door.Sys", 1, FaultModule::kDropFile), "new\r\n");
  EXPECT_EQ(ModeOf(dir + "/Node1/Door.Sys"), 0640);
  EXPECT_EQ(EntriesIn(dir + "/Node1"), 1);  // no temporary file left behind
}

TEST_F(FilesTest, ReplaceCreatesAMissingFileAndKeepsASymlink) {
  ReplaceFile(dir + "/new.vot", "1\r\n", 1, FaultModule::kDropFile);
  EXPECT_EQ(ReadWholeFile(dir + "/new.vot", 1, FaultModule::kDropFile), "1\r\n");
  Write(dir + "/real/door.sys", "old");
  fs::create_symlink(dir + "/real/door.sys", dir + "/link.sys");
  ReplaceFile(dir + "/link.sys", "new", 1, FaultModule::kDropFile);
  EXPECT_TRUE(fs::is_symlink(dir + "/link.sys"));
  EXPECT_EQ(ReadWholeFile(dir + "/real/door.sys", 1, FaultModule::kDropFile), "new");
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFileWhole) {
  Write(dir + "/tarvo.vot", "12\r\n34\r\n");
  const int faults = FaultsUnderSizeLimit(4, [&] {
    ReplaceFile(dir + "/tarvo.vot", std::string(100, '9'), 1, FaultModule::kDropFile);
  });
  EXPECT_EQ(faults, 1) << "the failure was not reported";
  EXPECT_EQ(ReadWholeFile(dir + "/tarvo.vot", 1, FaultModule::kDropFile), "12\r\n34\r\n");
  EXPECT_EQ(EntriesIn(dir), 1);
}

TEST_F(FilesTest, ReplaceIntoAMissingDirectoryFaults) {
  try {
    ReplaceFile(dir + "/nowhere/door.sys", "x", 4, FaultModule::kDropFile);
    FAIL() << "no fault";
  } catch (const Fault& f) {
    EXPECT_EQ(f.number(), kPathNotFound);
    EXPECT_EQ(f.location(), 4);
  }
}

// A missing file in a folder that exists is "File not found"; a folder that
// does not exist (or is a file) is "Path not found", for reads and writes alike.
struct MissingPathCase {
  const char* path;  // under the test's folder, which holds the file "plain"
  int16_t number;
};

TEST_F(FilesTest, MissingFileAndMissingFolderAreTwoFaults) {
  Write(dir + "/plain", "x");
  const MissingPathCase cases[] = {
      {.path = "/missing.sys", .number = kFileNotFound},
      {.path = "/nowhere/door.sys", .number = kPathNotFound},
      {.path = "/nowhere/deeper/door.sys", .number = kPathNotFound},
      {.path = "/plain/door.sys", .number = kPathNotFound},
  };
  const std::function<void(const std::string&)> operations[] = {
      [](const std::string& p) { (void)ReadWholeFile(p, 1, FaultModule::kDropFile); },
      [](const std::string& p) { AppendToFile(p, "x", 1, FaultModule::kDropFile); },
      [](const std::string& p) { ReplaceFile(p, "x", 1, FaultModule::kDropFile); },
  };
  for (const MissingPathCase& tc : cases) {
    for (size_t op = 0; op < std::size(operations); ++op) {
      if (tc.number == kFileNotFound && op > 0) continue;  // a write creates the file
      try {
        operations[op](dir + tc.path);
        ADD_FAILURE() << tc.path << ": no fault from operation " << op;
      } catch (const Fault& f) {
        EXPECT_EQ(f.number(), tc.number) << tc.path << ", operation " << op;
      }
    }
  }
}

TEST_F(FilesTest, ANewFileGoesIntoTheFolderFoundWithoutRegardToCase) {
  fs::create_directories(dir + "/Node1");
  ReplaceFile(dir + "/NODE1/TARVO.VOT", "1", 1, FaultModule::kDropFile);
  AppendToFile(dir + "/NODE1/SORREL.ERR", "2", 1, FaultModule::kDropFile);
  EXPECT_EQ(ReadWholeFile(dir + "/Node1/TARVO.VOT", 1, FaultModule::kDropFile), "1");
  EXPECT_EQ(ReadWholeFile(dir + "/Node1/SORREL.ERR", 1, FaultModule::kDropFile), "2");
  EXPECT_FALSE(fs::exists(dir + "/NODE1"));
}

TEST_F(FilesTest, AppendsAndCreates) {
  AppendToFile(dir + "/tarvo.log", "a\r\n", 1, FaultModule::kDropFile);
  AppendToFile(dir + "/TARVO.LOG", "b\r\n", 1, FaultModule::kDropFile);
  EXPECT_EQ(ReadWholeFile(dir + "/tarvo.log", 1, FaultModule::kDropFile), "a\r\nb\r\n");
}

int16_t FaultNumberOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const Fault& f) {
    return f.number();
  }
  return 0;
}

// A FIFO would block a plain open() until a writer came, and a device never
// ends: neither is read, and neither hangs the reader.
TEST_F(FilesTest, ReadsOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  fs::create_directories(dir + "/folder");
  for (const std::string& path : {dir + "/fifo", std::string("/dev/zero"), dir + "/folder"}) {
    EXPECT_EQ(FaultNumberOf([&] { (void)ReadWholeFile(path, 1, FaultModule::kDropFile); }),
              kPathFileAccessError)
        << path;
    EXPECT_EQ(FaultNumberOf([&] { FileBlocks(path, 1, FaultModule::kKernel); }),
              kPathFileAccessError)
        << path;
    const fs::path p(path);
    const Folder folder =
        Folder::Open(p.parent_path(), Links::kTrustedOnly, 1, FaultModule::kKernel);
    EXPECT_EQ(FaultNumberOf([&] { folder.RequireWritable(p.filename(), 1, FaultModule::kKernel); }),
              kPathFileAccessError)
        << path;
    EXPECT_EQ(
        FaultNumberOf([&] { (void)folder.OpenToAppend(p.filename(), 1, FaultModule::kKernel); }),
        kPathFileAccessError)
        << path;
  }
}

TEST_F(FilesTest, RefusesAFileLargerThanTheBoundWithoutReadingIt) {
  const std::string sparse = dir + "/DOOR.SYS";
  Write(sparse, "");
  fs::resize_file(sparse, uintmax_t{2} << 30);  // 2 GB, a hole on disk
  EXPECT_EQ(FaultNumberOf([&] { (void)ReadWholeFile(sparse, 1, FaultModule::kDropFile); }),
            kOutOfStringSpace);
  Write(dir + "/small", "12345");
  EXPECT_EQ(
      FaultNumberOf([&] { (void)ReadWholeFile(dir + "/small", 1, FaultModule::kDropFile, 4); }),
      kOutOfStringSpace);
  EXPECT_EQ(ReadWholeFile(dir + "/small", 1, FaultModule::kDropFile, 5), "12345");
}

TEST_F(FilesTest, ReadsOneRecordOfAFileOfAnySize) {
  Write(dir + "/USERS", "aaaabbbbcc");
  EXPECT_EQ(ReadFileRange(dir + "/users", 4, 4, 1, FaultModule::kDropFile), "bbbb");
  EXPECT_EQ(ReadFileRange(dir + "/users", 8, 4, 1, FaultModule::kDropFile), "cc");
}

// A full disk: the append fails, and the file it would have created is not
// left behind empty.
TEST_F(FilesTest, AFailedAppendLeavesNoEmptyFile) {
  Write(dir + "/voters.dat", "ANN\r\n");
  int faults = 0;
  for (const char* name : {"/SORREL.ERR", "/voters.dat"}) {
    faults += FaultsUnderSizeLimit(
        5, [&] { AppendToFile(dir + name, "a line\r\n", 1, FaultModule::kDisplay); });
  }
  EXPECT_EQ(faults, 2) << "a failure was not reported";
  EXPECT_FALSE(fs::exists(dir + "/SORREL.ERR"));
  EXPECT_EQ(ReadWholeFile(dir + "/voters.dat", 1, FaultModule::kDropFile), "ANN\r\n");
}

// Another program's open of the lock file: whether it could take the lock now.
bool LockIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return free;
}

TEST_F(FilesTest, ALockIsHeldWhileItLivesAndOnlyOnARegularFile) {
  const std::string path = dir + "/tarvo.lck";
  {
    const FileLock lock = Here().Lock("tarvo.lck", 1, FaultModule::kKernel);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(LockIsFree(path));
  }
  EXPECT_TRUE(LockIsFree(path));
  // A FIFO in its place neither blocks the open nor is taken for the lock.
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  EXPECT_EQ(FaultNumberOf([&] { (void)Here().Lock("fifo", 1, FaultModule::kKernel); }),
            kPathFileAccessError);
}

TEST_F(FilesTest, ListsADirectorysNamesWithoutItsDots) {
  Write(dir + "/b", "");
  Write(dir + "/A", "");
  std::vector<std::string> names = Here().Entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(Here().Find("B"), "b");
  EXPECT_EQ(Here().Find("c"), "c");
  EXPECT_EQ(FaultNumberOf([&] { (void)Here("/missing"); }), kPathNotFound);
}

// What the sysop's tool does to a ballot directory: an archive folder made
// once and entered, a file moved into it, and the new file given the old
// one's owner and mode, taken from the old file's descriptor.
TEST_F(FilesTest, FoldersMovesAndTheModeCarriedOver) {
  const Folder here = Here();
  EXPECT_TRUE(here.MakeFolder("archive", 1, FaultModule::kKernel));
  EXPECT_FALSE(here.MakeFolder("archive", 1, FaultModule::kKernel));
  const Folder archive = here.Enter("Archive", 1, FaultModule::kKernel);
  EXPECT_EQ(FaultNumberOf([&] { (void)here.Enter("missing", 1, FaultModule::kKernel); }),
            kFileNotFound);

  Write(dir + "/tarvo.vot", "3\r\n");
  ASSERT_EQ(::chmod((dir + "/tarvo.vot").c_str(), 0604), 0);
  const FileStatus old = here.OpenToRead("tarvo.vot", 1, FaultModule::kKernel).Status();
  EXPECT_TRUE(old.regular);
  EXPECT_EQ(old.owner, ::geteuid());
  EXPECT_EQ(old.permissions, 0604u);
  EXPECT_TRUE(here.Status("archive")->directory);
  EXPECT_FALSE(here.Status("none").has_value());

  here.Move("tarvo.vot", archive, "tarvo.vot", 1, FaultModule::kKernel);
  EXPECT_FALSE(fs::exists(dir + "/tarvo.vot"));
  EXPECT_EQ(ReadWholeFile(dir + "/archive/tarvo.vot", 1, FaultModule::kKernel), "3\r\n");
  // Never over an entry that is there already.
  Write(dir + "/tarvo.vot", "4\r\n");
  EXPECT_EQ(
      FaultNumberOf([&] { here.Move("tarvo.vot", archive, "tarvo.vot", 1, FaultModule::kKernel); }),
      kFileAlreadyExists);

  EXPECT_EQ(here.ReplaceAs("tarvo.vot", "0\r\n", old, 1, FaultModule::kKernel), std::nullopt);
  EXPECT_EQ(ModeOf(dir + "/tarvo.vot"), 0604);
  EXPECT_EQ(ReadWholeFile(dir + "/tarvo.vot", 1, FaultModule::kKernel), "0\r\n");
}

// A link in a ballot folder may point anywhere, root's files among them: it
// is refused by every operation, and a replace or a move changes the name,
// never what the link points at.
TEST_F(FilesTest, ABallotFolderFollowsNoLink) {
  Write(dir + "/elsewhere/secret", "secret");
  Write(dir + "/ballot/x", "");
  fs::create_directories(dir + "/elsewhere/folder");
  for (const char* name : {"tarvo.vot", "voters.dat", "tarvo.log", "tarvo.lck", "dangling"}) {
    fs::create_symlink(
        std::string(name) == "dangling" ? dir + "/elsewhere/none" : dir + "/elsewhere/secret",
        dir + "/ballot/" + name);
  }
  fs::create_symlink(dir + "/elsewhere/folder", dir + "/ballot/archive");
  const Folder ballot = Here("/ballot");
  const std::function<void()> refused[] = {
      [&] { (void)ballot.ReadWhole("TARVO.VOT", 1, FaultModule::kKernel); },
      [&] { (void)ballot.OpenToRead("tarvo.vot", 1, FaultModule::kKernel); },
      [&] { ballot.RequireWritable("tarvo.vot", 1, FaultModule::kKernel); },
      [&] { ballot.Replace("tarvo.vot", "9", 1, FaultModule::kKernel); },
      [&] { ballot.Append("voters.dat", "EVIL\r\n", 1, FaultModule::kKernel); },
      [&] { ballot.Append("dangling", "EVIL\r\n", 1, FaultModule::kKernel); },
      [&] { (void)ballot.OpenToAppend("tarvo.log", 1, FaultModule::kKernel); },
      [&] { (void)ballot.Lock("tarvo.lck", 1, FaultModule::kKernel); },
      [&] { (void)ballot.Enter("archive", 1, FaultModule::kKernel); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    try {
      refused[i]();
      ADD_FAILURE() << "operation " << i << " went through a link";
    } catch (const Fault& f) {
      EXPECT_EQ(f.number(), kPathFileAccessError) << i;
      EXPECT_NE(f.detail().find("symbolic link"), std::string::npos) << f.detail();
    }
  }
  EXPECT_EQ(ReadWholeFile(dir + "/elsewhere/secret", 1, FaultModule::kKernel), "secret");
  EXPECT_FALSE(fs::exists(dir + "/elsewhere/none"));
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere/folder"));
  EXPECT_TRUE(ballot.Status("tarvo.vot")->symlink);
  EXPECT_FALSE(ballot.Status("tarvo.vot")->regular);
}

// A replacement is a new file: whatever the old one's mode, it never becomes
// setuid, setgid or sticky, and a hard link to the old file keeps its bytes.
TEST_F(FilesTest, AReplacementCarriesOnlyThePermissionBits) {
  Write(dir + "/tarvo.vot", "old");
  ASSERT_EQ(::chmod((dir + "/tarvo.vot").c_str(), 07755), 0);
  ASSERT_EQ(::link((dir + "/tarvo.vot").c_str(), (dir + "/kept").c_str()), 0);
  const bool root = ::geteuid() == 0;  // only root may keep another user's owner
  if (root) {
    ASSERT_EQ(::chown((dir + "/tarvo.vot").c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod((dir + "/tarvo.vot").c_str(), 07755), 0);
  }
  Here().Replace("tarvo.vot", "new", 1, FaultModule::kKernel);
  EXPECT_EQ(ModeOf(dir + "/tarvo.vot"), 0755);
  struct stat st;
  ASSERT_EQ(::stat((dir + "/tarvo.vot").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, root ? 4242u : ::geteuid());
  EXPECT_EQ(ReadWholeFile(dir + "/kept", 1, FaultModule::kKernel), "old");
  // An append to a file with another name could be one to a file linked in
  // from anywhere: it is refused.
  ASSERT_EQ(::link((dir + "/kept").c_str(), (dir + "/voters.dat").c_str()), 0);
  EXPECT_EQ(FaultNumberOf([&] { Here().Append("kept", "x", 1, FaultModule::kKernel); }),
            kPathFileAccessError);
  EXPECT_EQ(ReadWholeFile(dir + "/kept", 1, FaultModule::kKernel), "old");
}

// The BBS may leave a drop file as a link: one of root's or of the user the
// door runs as is followed (the file it names replaced, the link kept); one
// of another user is refused. Giving a link away takes root.
TEST_F(FilesTest, ADropFileLinkIsFollowedOnlyWhenTrusted) {
  Write(dir + "/real/door.sys", "old");
  fs::create_symlink(dir + "/real/door.sys", dir + "/link.sys");
  EXPECT_EQ(ReadWholeFile(dir + "/LINK.SYS", 1, FaultModule::kDropFile), "old");
  AppendToFile(dir + "/link.sys", "+", 1, FaultModule::kDropFile);
  EXPECT_EQ(ReadWholeFile(dir + "/real/door.sys", 1, FaultModule::kDropFile), "old+");
  // A link to a link is not followed on.
  fs::create_symlink(dir + "/link.sys", dir + "/twice.sys");
  EXPECT_EQ(
      FaultNumberOf([&] { (void)ReadWholeFile(dir + "/twice.sys", 1, FaultModule::kDropFile); }),
      kPathFileAccessError);
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  ASSERT_EQ(::lchown((dir + "/link.sys").c_str(), 4242, 4242), 0);
  const std::function<void()> refused[] = {
      [&] { (void)ReadWholeFile(dir + "/link.sys", 1, FaultModule::kDropFile); },
      [&] { (void)ReadFileRange(dir + "/link.sys", 0, 1, 1, FaultModule::kDropFile); },
      [&] { ReplaceFile(dir + "/link.sys", "new", 1, FaultModule::kDropFile); },
      [&] { AppendToFile(dir + "/link.sys", "x", 1, FaultModule::kDropFile); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(FaultNumberOf(refused[i]), kPathFileAccessError) << i;
  }
  EXPECT_EQ(ReadWholeFile(dir + "/real/door.sys", 1, FaultModule::kDropFile), "old+");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.sys"));
}

}  // namespace
}  // namespace tarvo
