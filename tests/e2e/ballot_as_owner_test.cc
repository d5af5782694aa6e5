// tarvo-ballot run by root on a ballot folder that another user owns: the
// tool becomes the folder's owner for the whole run, so whatever sits in the
// folder cannot make root read, write or own a file the owner could not.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ballot_tool_run.h"
#include "e2e/local_users.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

// The folder and everything in it, links themselves included.
std::vector<fs::path> Everything(const BallotDir& dir) {
  // The folder goes in first because the iterator yields only what lies below it. It lists a link
  // to a directory but doesn't walk into it, so nothing outside the ballot folder gets in through
  // one.
  std::vector<fs::path> found{dir.path()};
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    found.push_back(entry.path());
  }
  return found;
}

// The whole list is built before the first file changes hands, so the walk is over by then. Call
// it after the test has written its files: anything written later stays root's.
void GiveAllTo(const BallotDir& dir, const LocalUser& user) {
  for (const fs::path& path : Everything(dir)) GiveTo(path.string(), user);
}

// lstat reads the link itself, not its target. A failed call gives the uid -1, which matches no
// real owner, so the caller's comparison fails.
uid_t OwnerOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

struct FolderOwner {
  const char* account;
};

// With root as the owner the tool has no other user to become, and the result must be the same.
const FolderOwner kFolderOwners[] = {
    {.account = kOwnerAccount},
    {.account = "root"},
};

TEST(BallotToolAsRoot, NewLeavesEveryFileToTheFolderOwnerAndSaysNothingOfIt) {
  for (const FolderOwner& row : kFolderOwners) {
    SCOPED_TRACE(row.account);
    TARVO_NEED_USER(owner, row.account);
    BallotDir dir;
    dir.Write("tarvo.log", "Ann Lee entered door at 10:00:00 on 01-05-2026\r\n");
    GiveAllTo(dir, owner);
    const ToolRun run = RunBallotTool({"new", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Without this the ownership loop could pass on a run that made nothing new.
    ASSERT_TRUE(fs::exists(dir.File("archive")));
    for (const fs::path& path : Everything(dir)) EXPECT_EQ(OwnerOf(path), owner.uid) << path;
  }
}

// While it lives, the test and the tools it starts have root's group among
// their supplementary groups.
class RootGroups {
 public:
  // The first getgroups call, with size 0, only returns the count. The second fills the list.
  RootGroups() : saved_(static_cast<size_t>(::getgroups(0, nullptr))) {
    saved_.resize(static_cast<size_t>(::getgroups(static_cast<int>(saved_.size()), saved_.data())));
    const gid_t root = 0;
    // setgroups replaces the whole list and needs privilege, so this expectation fails without it.
    // Child processes inherit the list.
    EXPECT_EQ(::setgroups(1, &root), 0);
  }
  // Puts the saved groups back, so that later rows and tests run with the groups the process began
  // with.
  ~RootGroups() { ::setgroups(saved_.size(), saved_.data()); }
  RootGroups(const RootGroups&) = delete;
  RootGroups& operator=(const RootGroups&) = delete;

 private:
  std::vector<gid_t> saved_;
};

struct RootSecret {
  const char* shared;
  fs::perms folderMode;
  fs::perms fileMode;
};

// Owned by root and root's group; the second is open to a tool that kept
// root's groups, which the tool is given (root may have none here).
const RootSecret kRootSecrets[] = {
    {.shared = "with root alone",
     .folderMode = fs::perms::owner_all,
     .fileMode = fs::perms::owner_read | fs::perms::owner_write},
    {.shared = "with root's group",
     .folderMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
     .fileMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
};

TEST(BallotToolAsRoot, KeepVotersCannotReadARootFileThroughALink) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  for (const RootSecret& row : kRootSecrets) {
    SCOPED_TRACE(row.shared);
    const std::string rootOnly = MakeTempDir();
    const std::string secret = rootOnly + "/secret";
    const std::string secretBytes = "root:only-root-may-read-this\r\n";
    std::ofstream(secret, std::ios::binary) << secretBytes;
    // The single | runs both chown calls and is 0 only when both returned 0; || would give 1 on
    // failure but skip the second call.
    ASSERT_EQ(::chown(rootOnly.c_str(), 0, 0) | ::chown(secret.c_str(), 0, 0), 0);
    fs::permissions(rootOnly, row.folderMode);
    fs::permissions(secret, row.fileMode);
    BallotDir dir;
    // create_symlink fails on a name that exists, so a voter list already there has to go first.
    fs::remove(dir.File("voters.dat"));
    fs::create_symlink(secret, dir.File("voters.dat"));
    GiveAllTo(dir, owner);

    // Taken after the setup and held to the end of this row, so the tool starts with root's group
    // and must drop it itself to fail on the second secret.
    const RootGroups kept;
    // The exit code is left unchecked: this test is about where the secret's bytes end up, not
    // whether the tool gives up on the link.
    const ToolRun run = RunBallotTool({"new", dir.path(), "--keep-voters"});
    EXPECT_EQ(run.out.find(secretBytes), std::string::npos);
    EXPECT_EQ(run.err.find(secretBytes), std::string::npos);
    for (const fs::path& path : Everything(dir)) {
      // The test itself runs as root, so reading through the planted link would find the secret
      // and fail for no reason. Only regular files count, such as a copy made in the archive.
      if (!fs::is_regular_file(fs::symlink_status(path))) continue;
      EXPECT_EQ(ReadFileBytes(path.string()).find(secretBytes), std::string::npos) << path;
    }
    // The link's target must also come through unchanged in bytes, owner and mode: a tool acting
    // through the link as root could have emptied it or given it away.
    EXPECT_EQ(ReadFileBytes(secret), secretBytes);
    EXPECT_EQ(OwnerOf(secret), 0u);
    EXPECT_EQ(fs::status(secret).permissions(), row.fileMode);
  }
}

struct PageTarget {
  const char* folder;
  bool rootOnly;  // the page's folder is root's, mode 0700
};

const PageTarget kPageTargets[] = {
    {.folder = "root's own", .rootOnly = true},
    {.folder = "the owner's", .rootOnly = false},
};

TEST(BallotToolAsRoot, ThePageIsWrittenAsTheFolderOwner) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  for (const PageTarget& row : kPageTargets) {
    SCOPED_TRACE(row.folder);
    BallotDir dir;
    GiveAllTo(dir, owner);
    const std::string out = MakeTempDir();
    if (!row.rootOnly) GiveTo(out, owner);
    const std::string page = out + "/poll.html";
    const ToolRun run = RunBallotTool({"page", dir.path(), "-o", page});
    // The owner cannot create a file in root's folder, so the tool must fail, name that folder,
    // say whom it is working as, and leave nothing behind.
    if (row.rootOnly) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find(out), std::string::npos) << run.err;
      // The account name is spelled out here, so it has to agree with kOwnerAccount.
      EXPECT_NE(run.err.find("(working as tarvo-owner, the owner of " + dir.path() + ")"),
                std::string::npos)
          << run.err;
      EXPECT_TRUE(fs::is_empty(out));
    } else {
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(OwnerOf(page), owner.uid);
    }
  }
}

struct Command {
  std::vector<std::string> args;  // the folder goes after the first
};

const Command kCommands[] = {
    {.args = {"check"}},
    {.args = {"results"}},
    {.args = {"new"}},
    {.args = {"page", "-o", "/dev/null"}},
};

TEST(BallotToolAsRoot, AFolderOwnedByAUidWithoutAUserIsRefused) {
  constexpr uid_t kUnused = 54321;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  if (::getpwuid(kUnused) != nullptr) GTEST_SKIP() << "uid " << kUnused << " is in use here";
  for (const Command& row : kCommands) {
    SCOPED_TRACE(row.args[0]);
    BallotDir dir;
    // Only the folder itself changes hands, not the files in it, so the refusal must come from the
    // folder's owner alone.
    ASSERT_EQ(::lchown(dir.path().c_str(), kUnused, kUnused), 0);
    std::vector<std::string> args = row.args;
    // For example {"page", "-o", "/dev/null"} becomes {"page", folder, "-o", "/dev/null"}.
    args.insert(args.begin() + 1, dir.path());
    const ToolRun run = RunBallotTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarvo-ballot: " + dir.path() +
                           " is owned by uid 54321, which has no user entry; refused as root\n");
    // Not even the lock file may appear: the refusal comes before the tool writes in the folder.
    EXPECT_FALSE(fs::exists(dir.File("archive")));
    EXPECT_FALSE(fs::exists(dir.File("tarvo.lck")));
  }
}

struct DoorAccount {
  const char* account;
  int exitCode;  // of check --user
};

const DoorAccount kDoorAccounts[] = {
    {.account = kOwnerAccount, .exitCode = 0},
    {.account = kOtherAccount, .exitCode = 1},
};

TEST(BallotToolAsRoot, CheckStillWorksOutWhatTheDoorsUserMayDo) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  TARVO_NEED_USER(other, kOtherAccount);
  BallotDir dir;
  StartClean(dir);
  // Mode 0700 shuts out everyone but the owner, which is what makes the two accounts' answers
  // differ.
  fs::permissions(dir.path(), fs::perms::owner_all);
  GiveAllTo(dir, owner);
  for (const DoorAccount& row : kDoorAccounts) {
    SCOPED_TRACE(row.account);
    const ToolRun run = RunBallotTool({"check", dir.path(), "--user", row.account});
    EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
    // The output names the other account exactly when the check fails: it must be there in the
    // second row and absent in the first.
    EXPECT_EQ(run.out.find(other.name) != std::string::npos, row.exitCode != 0) << run.out;
  }
}

}  // namespace
}  // namespace tarvo::testing
