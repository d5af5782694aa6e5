// The README's host recipes, run as written: each wrapper is taken from the
// README (or as a package installs it), with a test node's folders in place
// of /bbs/doors/tarvo and /run/tarvo and the built door in place of
// /usr/local/bin/tarvo (or the installed one), and started
// the way its host starts it, with the drop file that host wrote (read from
// ../shared/dropfiles, copied to where the host writes it, since the door
// writes it back), for a whole call: the opening screens, a vote, the way out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "support/door_setup.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

enum class HostWay { kStdio, kHandedSocket, kConnectBack };

struct RecipeCase {
  const char* name;
  const char* wrapper;  // its name in /bbs/doors/tarvo
  HostWay way;
  const char* dropFile;  // as the host wrote it, under ../shared/dropfiles
  const char* landsAt;   // where the host writes it, under the host's folder
  const char* named;     // line 1 of the node's configuration, under the same
  const char* caller;    // the name the drop file gives
  bool writtenBack;
};

void PrintTo(const RecipeCase& c, std::ostream* os) { *os << c.name; }

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// The README's script that begins with "# /bbs/doors/tarvo/NAME ", with the
// built door in it; or the one installed with the examples, with the
// installed door.
std::string Wrapper(std::string_view name) {
  if (!InstalledRoot().empty()) {
    std::string script = ReadFileBytes(ExamplesPath() + "/" + std::string(name));
    ReplaceAll(script, "/usr/bin/tarvo", ProgramPath("tarvo", TARVO_EXE));
    return script;
  }
  const std::string readme = ReadFileBytes(TARVO_SOURCE_DIR "/README.md");
  const size_t marker = readme.find("# /bbs/doors/tarvo/" + std::string(name) + " ");
  if (marker == std::string::npos) return {};
  const size_t begin = readme.rfind("```sh\n", marker) + 6;
  std::string script = readme.substr(begin, readme.find("```", marker) - begin);
  ReplaceAll(script, "/usr/local/bin/tarvo", TARVO_EXE);
  return script;
}

// A host's folder with the door installed as the README says: the
// wrappers, a ballot (with votes already cast), node 1's configuration, the
// console sockets' folder.
class RecipeHost {
 public:
  explicit RecipeHost(const RecipeCase& c) : root_(MakeTempDir()) {
    const std::string doors = root_ + "/doors/tarvo";
    fs::create_directories(doors);
    fs::create_directory(root_ + "/run");
    std::string script = Wrapper(c.wrapper);
    EXPECT_NE(script, "") << "no wrapper " << c.wrapper;
    ReplaceAll(script, "/bbs/doors/tarvo/ballot", ballot_.path());
    ReplaceAll(script, "/bbs/doors/tarvo", doors);
    ReplaceAll(script, "/run/tarvo/", root_ + "/run/");
    wrapper_ = WriteFile(doors, c.wrapper, script);
    chmod(wrapper_.c_str(), 0755);
    const fs::path lands = root_ + "/" + c.landsAt;
    fs::create_directories(lands.parent_path());
    fs::copy_file(SharedPath(std::string("dropfiles/") + c.dropFile), lands);
    dropFile_ = lands.string();
    WriteFile(doors, "node1.cfg", root_ + "/" + c.named + "\r\nThe Test BBS\r\nTest\r\nSysop\r\n");
  }

  DoorRun Run() const {
    DoorRun run = FastRun(ballot_);
    run.exe = wrapper_;
    run.args = {"1"};
    run.workDir = root_;
    run.unset = {"DOOR_COM1"};  // the wrapper alone names the line
    return run;
  }
  const BallotDir& ballot() const { return ballot_; }
  const std::string& dropFile() const { return dropFile_; }
  bool ConsoleListening() const {
    for (const auto& entry : fs::directory_iterator(root_ + "/run")) {
      if (entry.is_socket()) return true;
    }
    return false;
  }

 private:
  BallotDir ballot_;
  std::string root_;
  std::string wrapper_;
  std::string dropFile_;
};

class HostRecipe : public ::testing::TestWithParam<RecipeCase> {};

TEST_P(HostRecipe, TheCallerGoesThroughTheBallotAndBack) {
  const RecipeCase& c = GetParam();
  RecipeHost host(c);
  const std::string before = ReadFileBytes(host.dropFile());
  DoorRun run = host.Run();
  std::optional<SocketLine> socket;
  std::optional<LoopbackListener> listener;
  switch (c.way) {
    case HostWay::kStdio:
      run.lineOnStdio = true;  // on the host's pseudo-terminal
      break;
    case HostWay::kHandedSocket:
      socket.emplace(SocketKind::kLoopback);
      run.handedFds = {{socket->host, 5}};
      run.callerFd = socket->caller;
      run.args.push_back("5");
      break;
    case HostWay::kConnectBack:
      listener.emplace();
      run.connectBackListener = listener->fd;
      run.args.push_back(std::to_string(listener->port));
      break;
  }
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitFor([&] { return host.ConsoleListening(); }, "the node's console socket"));
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  EXPECT_NE(PlainText(door.callerBytes()).find("Please wait while The Test BBS reloads."),
            std::string::npos);
  ExpectTheVoteKept(host.ballot(), c.caller);
  // The caller moves three columns at the door's character-set probe, as a
  // PC terminal does and as ENiGMA's own translation for a UTF-8 terminal
  // does: the door sends the PC's bytes.
  const std::string& sent = door.callerBytes();
  EXPECT_NE(sent.find("\r\xE2\x94\x80\x1b[6n"), std::string::npos) << "the probe";
  EXPECT_NE(sent.find("\xC9\xCD\xCD"), std::string::npos);
  EXPECT_EQ(sent.find("\xE2\x95\x90"), std::string::npos) << "a UTF-8 form";
  const std::string after = ReadFileBytes(host.dropFile());
  if (c.writtenBack) {
    EXPECT_EQ(ReadCrLfLines(host.dropFile()).size(), 52u);
    EXPECT_EQ(after.find("\r\n") == std::string::npos, false);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
              std::count(after.begin(), after.end(), '\r'))
        << "every line ends in CR LF";
  } else {
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostRecipe,
    ::testing::Values(RecipeCase{.name = "WwivStdio",
                                 .wrapper = "run",
                                 .way = HostWay::kStdio,
                                 .dropFile = "DOOR.SYS/wwiv59-host__door.sys",
                                 .landsAt = "wwiv/e/1/temp/door.sys",
                                 .named = "wwiv/e/1/temp/DOOR.SYS",
                                 .caller = "Caller Two",
                                 .writtenBack = true},
                      RecipeCase{.name = "WwivHandedSocket",
                                 .wrapper = "run-socket",
                                 .way = HostWay::kHandedSocket,
                                 .dropFile = "DOOR32.SYS/wwiv59-host__door32.sys",
                                 .landsAt = "wwiv/e/1/temp/door32.sys",
                                 .named = "wwiv/e/1/temp/DOOR32.SYS",
                                 .caller = "Caller Two",
                                 .writtenBack = false},
                      RecipeCase{.name = "EnigmaStdio",
                                 .wrapper = "run",
                                 .way = HostWay::kStdio,
                                 .dropFile = "DOOR32.SYS/enigma-host__door32.sys",
                                 .landsAt = "enigma-bbs/drop/node1/door32.sys",
                                 .named = "enigma-bbs/drop/node1/door32.sys",
                                 .caller = "Trialop Caller",
                                 .writtenBack = false},
                      RecipeCase{.name = "EnigmaConnectBack",
                                 .wrapper = "run-tcp",
                                 .way = HostWay::kConnectBack,
                                 .dropFile = "DOOR.SYS/enigma-host__DOOR.SYS",
                                 .landsAt = "enigma-bbs/drop/node1/DOOR.SYS",
                                 .named = "enigma-bbs/drop/node1/DOOR.SYS",
                                 .caller = "Trialop Caller",
                                 .writtenBack = true},
                      RecipeCase{.name = "EnvyDoorSys",
                                 .wrapper = "run",
                                 .way = HostWay::kStdio,
                                 .dropFile = "DOOR.SYS/envy-host__door.sys",
                                 .landsAt = "envy/tmp/1/door.sys",
                                 .named = "envy/tmp/1/door.sys",
                                 .caller = "Caller1 Tester",
                                 .writtenBack = true},
                      // Comm type 0 with the socket Envy keeps reading in
                      // line 2: the wrapper's DOOR_LINE=stdio wins.
                      RecipeCase{.name = "EnvyDoor32Sys",
                                 .wrapper = "run",
                                 .way = HostWay::kStdio,
                                 .dropFile = "DOOR32.SYS/envy-host__door32.sys",
                                 .landsAt = "envy/tmp/1/door32.sys",
                                 .named = "envy/tmp/1/door32.sys",
                                 .caller = "Caller1 Tester",
                                 .writtenBack = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
