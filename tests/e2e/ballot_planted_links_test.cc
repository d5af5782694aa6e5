// A ballot folder owned by another user, run on by root: links planted at the
// ballot's files, the error log and the archive, pointing at root's files
// elsewhere, and a planted pending vote. Neither root's tarvo-ballot new nor a
// door run as root may change, read out or give away anything outside the
// folder, and each says what it refused.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/ballot_tool_run.h"
#include "e2e/harness.h"
#include "e2e/input_door.h"
#include "e2e/local_users.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlantedVote =
    "TARVO PENDING VOTE\r\nPLANTED\r\n9999\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nEND\r\n";

struct Seen {
  std::string bytes;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << "owner " << s.owner << ":" << s.group << " mode " << std::oct << s.mode << std::dec
       << ", " << s.bytes.size() << " bytes";
}

// Root's files outside the ballot folder, as a hostile folder owner would aim
// at them: a secret, a setuid program, a crontab and a root-only folder.
class RootsFiles {
 public:
  RootsFiles() {
    Put("secret", "root's secret\n", 0600);
    Put("setuid", "#!/bin/sh\necho root\n", 04755);
    Put("crontab", "# m h dom mon dow command\n", 0644);
    fs::create_directory(dir_ + "/folder");
    ::chmod((dir_ + "/folder").c_str(), 0700);
    ::chmod(dir_.c_str(), 0755);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Every entry under the folder, a link not followed.
  std::map<std::string, Seen> Look() const {
    std::map<std::string, Seen> seen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
      struct stat st;
      ::lstat(entry.path().c_str(), &st);
      Seen s{.bytes = {}, .owner = st.st_uid, .group = st.st_gid, .mode = st.st_mode};
      if (S_ISREG(st.st_mode)) s.bytes = ReadFileBytes(entry.path());
      seen[entry.path()] = s;
    }
    return seen;
  }

 private:
  void Put(const std::string& name, const std::string& bytes, mode_t mode) {
    WriteAt(Path(name), bytes);
    ::chmod(Path(name).c_str(), mode);
  }
  static void WriteAt(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string dir_ = MakeTempDir();
};

// The folder and everything in it given to the user.
void GiveAllTo(const BallotDir& dir, const LocalUser& user) {
  GiveTo(dir.path(), user);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    GiveTo(entry.path(), user);
  }
}

// name in the folder becomes the owner's link to target.
void PlantLink(const BallotDir& dir, const std::string& name, const std::string& target,
               const LocalUser& owner) {
  fs::remove(dir.File(name));
  fs::create_symlink(target, dir.File(name));
  GiveTo(dir.File(name), owner);
}

void PlantVote(const BallotDir& dir, const LocalUser& owner) {
  dir.Write("tarvo.pending", kPlantedVote);
  GiveTo(dir.File("tarvo.pending"), owner);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PlantedLinks, RootsNewPollTouchesNothingOutsideTheFolderAndSaysWhatItRefused) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  for (const bool keepVoters : {false, true}) {
    RootsFiles root;
    BallotDir dir;
    dir.Write("tarvo.log", "Ann entered door at 10:00:00 on 01-05-2026\r\n");
    GiveAllTo(dir, owner);
    PlantVote(dir, owner);
    PlantLink(dir, "tarvo.vot", root.Path("setuid"), owner);
    PlantLink(dir, "voters.dat", root.Path("secret"), owner);
    PlantLink(dir, "tarvo.log", root.Path("crontab"), owner);
    PlantLink(dir, "archive", root.Path("folder"), owner);
    const std::map<std::string, Seen> before = root.Look();

    std::vector<std::string> args = {"new", dir.path()};
    if (keepVoters) args.push_back("--keep-voters");
    const ToolRun run = RunBallotTool(args);
    EXPECT_EQ(root.Look(), before) << "keep voters " << keepVoters;
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_TRUE(Has(run.err, "symbolic link")) << run.err;
    EXPECT_TRUE(Has(run.err, "tarvo.pending")) << run.err;  // set aside, not applied
    EXPECT_FALSE(fs::exists(dir.File("tarvo.pending")));

    // Once the folder's own files are whole again, only the archive link stops it.
    for (const char* name : {"tarvo.vot", "voters.dat", "tarvo.log"}) fs::remove(dir.File(name));
    const ToolRun again = RunBallotTool(args);
    EXPECT_EQ(root.Look(), before);
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(Has(again.err, "archive")) << again.err;
    EXPECT_TRUE(Has(again.err, "symbolic link")) << again.err;
  }
}

// One door run as root on the owner's folder with links planted in it.
struct DoorCase {
  const char* title;
  std::vector<std::pair<const char*, const char*>> links;  // name in the folder, root's file
  bool votes;                                              // the caller reaches the menu and votes
  const char* refusal;  // in SORREL.ERR, or on the console when SORREL.ERR is the link
};

std::ostream& operator<<(std::ostream& out, const DoorCase& c) { return out << c.title; }

class PlantedLinksForARootDoor : public ::testing::TestWithParam<DoorCase> {};

// The two opening screens; then either the menu or the end of the door.
bool PassOpenings(DoorProcess& door) {
  for (const char* opening : {"The ANSI Screen Ballot", "How it works"}) {
    if (!door.WaitForCaller(opening) || !door.WaitForCaller("Press <ENTER> to Continue")) {
      return false;
    }
    door.CallerTypes("\r");
  }
  return true;
}

TEST_P(PlantedLinksForARootDoor, TouchNothingOutsideTheFolder) {
  const DoorCase& c = GetParam();
  TARVO_NEED_USER(owner, kOwnerAccount);
  RootsFiles root;
  BallotDir dir;
  GiveAllTo(dir, owner);
  PlantVote(dir, owner);
  for (const auto& [name, target] : c.links) PlantLink(dir, name, root.Path(target), owner);
  const std::map<std::string, Seen> before = root.Look();

  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(PassOpenings(door)) << door.Describe();
  if (c.votes) {
    ASSERT_TRUE(WaitForAnswerField(door, door.caller())) << door.Describe();
    door.CallerTypes("v\r");
    door.WaitFor([&] { return !door.running() || Has(door.caller().Dump(), "favorite"); },
                 "the vote's question or the end");
    if (door.running()) door.CallerTypes("1\r");
  }
  door.WaitFor([&] { return !door.running(); }, "the door ending on the refused file");
  EXPECT_EQ(door.Exit(), 0);

  EXPECT_EQ(root.Look(), before);
  EXPECT_FALSE(Has(door.callerBytes(), "root's secret"));
  const std::string told =
      fs::is_symlink(dir.File("SORREL.ERR")) ? door.console().Dump() : dir.Read("SORREL.ERR");
  EXPECT_TRUE(Has(told, c.refusal)) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Ballot, PlantedLinksForARootDoor,
    ::testing::Values(DoorCase{.title = "Log",
                               .links = {{"tarvo.log", "secret"}},
                               .votes = false,
                               .refusal = "tarvo.log: a symbolic link"},
                      DoorCase{.title = "Counts",
                               .links = {{"tarvo.vot", "setuid"}},
                               .votes = false,
                               .refusal = "tarvo.pending set aside"},
                      DoorCase{.title = "Voters",
                               .links = {{"voters.dat", "secret"}},
                               .votes = true,
                               .refusal = "voters.dat: a symbolic link"},
                      DoorCase{.title = "ErrorLog",
                               .links = {{"SORREL.ERR", "crontab"}, {"tarvo.vot", "setuid"}},
                               .votes = false,
                               .refusal = "SORREL.ERR could not be written"}),
    [](const ::testing::TestParamInfo<DoorCase>& info) { return info.param.title; });

// The hostile owner swaps each fresh dated folder (and now and then the
// archive itself) for a link to root's folder as it appears or a moment
// after, while the files may be on their way into it.
void Race(const std::string& ballot, const std::string& target, int rounds,
          std::atomic<bool>& running) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  int watched = -1;
  int done = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (done < rounds && std::chrono::steady_clock::now() < until) {
    const std::string archive = ballot + "/archive";
    struct stat st;
    if (watched < 0 && ::lstat(archive.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      watched = ::inotify_add_watch(watch, archive.c_str(), IN_CREATE | IN_ONLYDIR);
    }
    alignas(inotify_event) char buf[4096];
    const ssize_t n = ::read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len == 0 || !(event->mask & IN_ISDIR)) continue;
      const std::string fresh = archive + "/" + event->name;
      if (std::string(event->name).find(".moved") != std::string::npos) continue;
      const std::string moved = fresh + ".moved" + std::to_string(done);
      // Now at once, now a little later, when the files may be on their way.
      std::this_thread::sleep_for(std::chrono::microseconds(done % 4 * 150));
      if (::rename(fresh.c_str(), moved.c_str()) == 0 &&
          ::symlink(target.c_str(), fresh.c_str()) == 0) {
        ++done;
        // Every tenth round the archive itself becomes the link for a moment.
        if (done % 10 == 0 && ::rename(archive.c_str(), (archive + ".kept").c_str()) == 0) {
          ::symlink(target.c_str(), archive.c_str());
          std::this_thread::yield();
          ::unlink(archive.c_str());
          ::rename((archive + ".kept").c_str(), archive.c_str());
        }
      }
    }
    if (n <= 0) std::this_thread::yield();
  }
  ::close(watch);
  running = false;
}

void ExpectNothingLandsOutside(const std::optional<LocalUser>& owner, int rounds) {
  RootsFiles root;
  BallotDir dir;
  fs::create_directory(dir.File("archive"));
  if (owner) GiveAllTo(dir, *owner);
  const std::map<std::string, Seen> before = root.Look();
  std::atomic<bool> racing{true};
  std::thread racer([&] {
    const auto body = [&] {
      std::atomic<bool> inner{true};
      Race(dir.path(), root.Path("folder"), rounds, inner);
      return true;
    };
    if (owner) {
      RunAs(*owner, body);
      racing = false;
    } else {
      Race(dir.path(), root.Path("folder"), rounds, racing);
    }
  });
  int runs = 0;
  int begun = 0;  // polls that got past the swaps
  while (racing || runs == 0) {
    dir.Write("tarvo.log", "Ann entered door at 10:00:00 on 01-05-2026\r\n");
    if (owner) GiveTo(dir.File("tarvo.log"), *owner);
    if (RunBallotTool({"new", dir.path()}).exitCode == 0) ++begun;
    ++runs;
  }
  racer.join();
  EXPECT_EQ(root.Look(), before) << "after " << runs << " new polls, " << begun << " begun";
}

TEST(ArchiveRace, NothingLandsOutsideTheFolderOfAnotherUser) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  ExpectNothingLandsOutside(owner, 500);
}

// Root's own folder, raced by root: the descriptors alone keep the files in.
TEST(ArchiveRace, NothingLandsOutsideRootsOwnFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ExpectNothingLandsOutside(std::nullopt, 500);
}

}  // namespace
}  // namespace tarvo::testing
