// The operator's console on a socket, end to end: a door on a host-style
// line with DOOR_CONSOLE=socket:FOLDER/, and tarvo-console attached from a
// pseudo-terminal of its own while the call runs. The caller's byte stream
// never carries anything of the console's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/console_client.h"
#include "e2e/input_door.h"
#include "e2e/local_users.h"
#include "e2e/socket_listener.h"
#include "e2e/stepped_clock.h"
#include "host/posix_console_socket.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

constexpr uid_t kNobody = 65534;

// One node of a host that runs the door on standard input and output, its
// console socket in a folder of its own.
struct SocketNode {
  explicit SocketNode(const DoorSysCaller& caller = {}) : dir(caller) {}

  DoorRun Run(const std::string& consoleFolder) const {
    DoorRun run = MenuRun(dir);
    clock.Steer(run);
    run.lineOnStdio = true;
    run.linePipes = true;  // standard error apart from the caller
    run.env.emplace_back("DOOR_LINE", "stdio");
    GiveSocketConsole(run, consoleFolder);
    return run;
  }
  // The drop file says this node number.
  void SetNode(int number) const {
    std::string doorSys = dir.Read("DOOR.SYS");
    const size_t line4 = doorSys.find("\r\n", doorSys.find("\r\n", doorSys.find("\r\n") + 2) + 2);
    const size_t end = doorSys.find("\r\n", line4 + 2);
    doorSys.replace(line4 + 2, end - line4 - 2, std::to_string(number));
    dir.Write("DOOR.SYS", doorSys);
  }

  BallotDir dir;
  SteppedClock clock{dir.path()};
};

std::string SocketOf(const std::string& folder, int node) {
  return folder + "/node" + std::to_string(node) + ".sock";
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// At the menu, with everything sent: the last line drawn and the cursor back
// in the answer's field.
bool AtTheMenu(DoorProcess& door) {
  return ReachMenu(door) &&
         door.WaitFor(
             [&] {
               return door.caller().Text(19, 5, 31) == "  Redraw/Quit/Vote/View 1 to 10" &&
                      door.caller().CursorRow() == kAnswerRow &&
                      door.caller().CursorCol() == kAnswerCol;
             },
             "the cursor in the answer's field");
}

// The operator's text window is the caller's screen, row for row.
bool TextWindowAsTheCallers(ConsoleClient& op, DoorProcess& door) {
  for (int row = 1; row <= 23; ++row) {
    if (op.screen().RowText(row) != door.caller().RowText(row)) return false;
  }
  return true;
}

void ExpectTextWindowAsTheCallers(ConsoleClient& op, DoorProcess& door) {
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(op.screen().RowText(row), door.caller().RowText(row)) << "row " << row;
  }
}

void ExpectStatusBar(ConsoleClient& op, std::string_view minutesLeft) {
  EXPECT_EQ(op.screen().Text(24, 1, 21), "1 (38400) Demo Caller");
  EXPECT_NE(op.screen().RowText(24).find("Tarvo v2.1"), std::string::npos);
  EXPECT_EQ(op.screen().Text(24, 75, 5), "10:00");
  EXPECT_EQ(op.screen().Text(25, 60, 9), "HOME=Help");
  EXPECT_EQ(op.screen().Text(25, 71, 3), minutesLeft);
  EXPECT_EQ(op.screen().CellAt(24, 1).bg, 4);
  EXPECT_EQ(op.screen().CellAt(24, 5).bg, 7);
}

TEST(SocketConsole, AttachedHalfWayTheOperatorSeesTheScreenUsesTheKeysAndLeaves) {
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const std::string socket = SocketOf(folder, 1);
  struct stat st {};
  ASSERT_EQ(stat(socket.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const size_t callerHad = door.callerBytes().size();

  {
    ConsoleClient op({socket});
    ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));
    EXPECT_EQ(op.Settings().c_lflag & (ECHO | ICANON | ISIG), 0u) << "not in raw mode";
    ExpectTextWindowAsTheCallers(op, door);
    ExpectStatusBar(op, " 60");
    EXPECT_EQ(door.callerBytes().size(), callerHad)
        << "the attach reached the caller: " << door.callerBytes().substr(callerHad);

    for (int i = 0; i < 3; ++i) op.Types(xterm::kUp);
    ASSERT_TRUE(door.WaitFor(
        [&] {
          op.Pump();
          return op.screen().Text(25, 71, 3) == " 75";
        },
        "fifteen minutes more on the bar"));
    EXPECT_EQ(door.callerBytes().size(), callerHad) << "the time keys reached the caller";

    const std::string menu = door.caller().Dump();
    op.Types(xterm::kF10);
    ASSERT_TRUE(door.WaitForCaller("Sysop CHAT active at 10:00"));
    ASSERT_TRUE(op.WaitForScreen(door, "Sysop CHAT active at 10:00"));
    door.CallerTypes("hello sysop\r");
    ASSERT_TRUE(op.WaitForScreen(door, "hello sysop"));
    op.Types("hi caller\r");
    ASSERT_TRUE(door.WaitForCaller("hi caller"));
    op.Types("\x1b");
    // The chat's end is told, then the menu is put back on both screens; the
    // operator's is drawn from the door's picture as it goes, a few rows at a
    // time.
    ASSERT_TRUE(door.WaitFor(
        [&] {
          op.Pump();
          return door.caller().Dump() == menu && TextWindowAsTheCallers(op, door);
        },
        "the menu put back"));
    EXPECT_NE(door.callerBytes().find("Sysop CHAT ended at 10:00"), std::string::npos);
    ExpectTextWindowAsTheCallers(op, door);
    // The menu's input field is set up again after the screen is put back.
    ASSERT_TRUE(WaitInTheInput(door, {.types = [&](std::string_view keys) { op.Types(keys); },
                                      .minutesLeft =
                                          [&] {
                                            op.Pump();
                                            return op.screen().Text(25, 70, 4);
                                          }}));

    const size_t beforeDetach = door.callerBytes().size();
    op.Types("\x1d");
    EXPECT_EQ(op.Exit(door), 0);
    EXPECT_NE(op.bytes().find("detached from " + socket), std::string::npos) << op.bytes();
    EXPECT_TRUE(SameSettings(op.Settings(), op.atStart())) << "the terminal was not restored";
    EXPECT_EQ(door.callerBytes().size(), beforeDetach) << "the detach reached the caller";
  }

  const size_t beforeAttach = door.callerBytes().size();
  ConsoleClient again({socket});
  ASSERT_TRUE(again.WaitForScreen(door, "Redraw/Quit/Vote/View"));
  ASSERT_TRUE(again.WaitForScreen(door, "HOME=Help"));
  ExpectTextWindowAsTheCallers(again, door);
  ExpectStatusBar(again, " 75");
  EXPECT_EQ(door.callerBytes().size(), beforeAttach) << "the second attach reached the caller";

  // The chat took no minutes: the caller leaves with the fifteen given.
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(again.Exit(door), 0);
  EXPECT_NE(again.bytes().find("the door has ended"), std::string::npos) << again.bytes();
  EXPECT_TRUE(SameSettings(again.Settings(), again.atStart())) << "the terminal was not restored";
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_NE(node.dir.Read("DOOR.SYS").find("\r\n75\r\n"), std::string::npos);
  EXPECT_FALSE(Exists(socket)) << "the socket outlived the door";
  EXPECT_EQ(door.errorBytes(), "");
}

TEST(SocketConsole, TheShellRunsInTheAttachedTerminal) {
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  ConsoleClient op({SocketOf(folder, 1)});
  ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));
  op.Types(xterm::kF5);
  ASSERT_TRUE(door.WaitForCaller("Sysop has exited to DOS ..."));
  ASSERT_TRUE(op.WaitForScreen(door, kShellPrompt));
  // A terminal of its own, the attached one's size, with job control.
  op.Types("echo in-the-$((6*7))-shell; stty size; tty\r");
  ASSERT_TRUE(op.WaitForScreen(door, "in-the-42-shell"));
  ASSERT_TRUE(op.WaitForScreen(door, "25 80"));
  ASSERT_TRUE(op.WaitForScreen(door, "/dev/pts/"));
  op.Types("exit\r");
  ASSERT_TRUE(door.WaitForCaller("I'm back. Thanks for waiting!"));
  ASSERT_TRUE(op.WaitForScreen(door, "I'm back. Thanks for waiting!"));
  EXPECT_EQ(op.screen().Dump().find("in-the-42-shell"), std::string::npos)
      << "the shell's screen was not drawn over";
  EXPECT_EQ(door.callerBytes().find("in-the-42-shell"), std::string::npos);
  // The first key continues; the menu takes the next.
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("\rq\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
}

// How the operator leaves an attached console.
enum class Leaving { kDetachKey, kTerminalCloses };

class ChatLeftByTheOperator : public ::testing::TestWithParam<Leaving> {};

// The operator starts a chat and leaves the console: nobody can press ESC
// any more, so the chat ends as ESC would end it and the caller is back at
// the menu.
TEST_P(ChatLeftByTheOperator, EndsTheChat) {
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const std::string menu = door.caller().Dump();
  {
    ConsoleClient op({SocketOf(folder, 1)});
    ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));
    op.Types(xterm::kF10);
    ASSERT_TRUE(door.WaitForCaller("Sysop CHAT active at 10:00"));
    if (GetParam() == Leaving::kDetachKey) {
      op.Types("\x1d");
      EXPECT_EQ(op.Exit(door), 0);
    } else {
      op.HangUp();
      EXPECT_EQ(op.Exit(door), 1);
    }
  }
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Dump() == menu; }, "the menu put back"));
  EXPECT_NE(door.callerBytes().find("Sysop CHAT ended at 10:00"), std::string::npos);
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ChatLeftByTheOperator,
                         ::testing::Values(Leaving::kDetachKey, Leaving::kTerminalCloses),
                         [](const auto& info) {
                           return info.param == Leaving::kDetachKey ? "DetachKey"
                                                                    : "TerminalCloses";
                         });

// The operator's Up, and the bar shows the caller's 60 minutes and 5 more.
bool GivesFiveMinutes(ConsoleClient& op, DoorProcess& door) {
  op.Types(xterm::kUp);
  return door.WaitFor(
      [&] {
        op.Pump();
        return op.screen().Text(25, 71, 3) == " 65";
      },
      "five minutes more on the attached console's bar");
}

TEST(SocketConsole, ClosingTheTerminalDetachesAndTheNodeIsFreeAgain) {
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const size_t callerHad = door.callerBytes().size();
  {
    ConsoleClient op({SocketOf(folder, 1)});
    ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));
    op.HangUp();
    EXPECT_EQ(op.Exit(door), 1);
  }
  ConsoleClient next({SocketOf(folder, 1)});
  ASSERT_TRUE(next.WaitForScreen(door, "HOME=Help"));
  EXPECT_TRUE(GivesFiveMinutes(next, door));
  EXPECT_EQ(door.callerBytes().size(), callerHad);
}

// An 80x24 terminal, the usual default, shows the caller's rows and the bar
// row under them; HOME changes that row as it does on the local console.
TEST(SocketConsole, An80By24TerminalShowsTheCallersRowsAndOneBarRow) {
  SocketNode node;
  node.clock.Set("10:00:01");  // off the half-minute refresh, which takes the help bar away
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  ConsoleClient op({SocketOf(folder, 1)}, 0, 24, 80);
  ASSERT_TRUE(op.WaitForScreen(door, "1 (38400) Demo Caller"));
  ASSERT_TRUE(door.WaitFor(
      [&] {
        op.Pump();
        return op.screen().CursorRow() == kAnswerRow && op.screen().CursorCol() == kAnswerCol;
      },
      "the cursor in the answer's field"));
  ExpectTextWindowAsTheCallers(op, door);
  EXPECT_EQ(op.screen().Text(24, 75, 5), "10:00");
  EXPECT_EQ(op.screen().CellAt(24, 1).bg, 4);

  op.Types(xterm::kHome);
  ASSERT_TRUE(op.WaitForScreen(door, "= Add Time"));
  ExpectTextWindowAsTheCallers(op, door);
  op.Types(xterm::kHome);
  ASSERT_TRUE(op.WaitForScreen(door, "1 (38400) Demo Caller"));
  EXPECT_EQ(op.screen().RowText(24).find("Add Time"), std::string::npos);
  ExpectTextWindowAsTheCallers(op, door);

  // The shell gets the terminal's own size.
  op.Types(xterm::kF5);
  ASSERT_TRUE(op.WaitForScreen(door, kShellPrompt));
  op.Types("stty size\r");
  ASSERT_TRUE(op.WaitForScreen(door, "24 80"));
  op.Types("exit\r");
  ASSERT_TRUE(door.WaitForCaller("I'm back. Thanks for waiting!"));
  // A key after the shell, the menu's answer, a key past the closing screen.
  door.CallerTypes("\rq\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(op.Exit(door), 0);
  EXPECT_EQ(door.Exit(), 0);
}

struct SmallTerminal {
  const char* name;
  int rows;
  int cols;
};

const SmallTerminal kSmallTerminals[] = {
    {.name = "TooFewRows", .rows = 23, .cols = 80},
    {.name = "TooFewColumns", .rows = 25, .cols = 79},
};

class TooSmallTerminal : public ::testing::TestWithParam<SmallTerminal> {};

TEST_P(TooSmallTerminal, IsToldSoAndLeftAsItWas) {
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const SmallTerminal& t = GetParam();
  ConsoleClient small({SocketOf(folder, 1)}, 0, t.rows, t.cols);
  EXPECT_EQ(small.Exit(door), 1);
  EXPECT_NE(small.bytes().find("the terminal has " + std::to_string(t.rows) + " rows and " +
                               std::to_string(t.cols) +
                               " columns; the operator's console needs 24 rows and 80 columns"),
            std::string::npos)
      << small.bytes();
  EXPECT_TRUE(SameSettings(small.Settings(), small.atStart()));
  // Nothing was taken: an operator of the right size attaches at once.
  ConsoleClient op({SocketOf(folder, 1)});
  EXPECT_TRUE(op.WaitForScreen(door, "HOME=Help"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTerminal, ::testing::ValuesIn(kSmallTerminals),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused attaches say why and leave the operator who is attached, and the
// caller, as they were.
struct Refusal {
  const char* name;
  uid_t uid;
  bool socketOpenToAll;  // the socket's and folder's modes let anyone connect
  const char* says;
};

const Refusal kRefusals[] = {
    {.name = "AnotherUserStoppedByTheSocketsMode",
     .uid = kNobody,
     .socketOpenToAll = false,
     .says = "permission denied"},
    {.name = "AnotherUserPastTheModeStoppedByHisCredentials",
     .uid = kNobody,
     .socketOpenToAll = true,
     .says = "only root may use the console of node 1"},
    {.name = "ASecondOperatorIsToldWhoHoldsTheNode",
     .uid = 0,
     .socketOpenToAll = false,
     .says = "the console of node 1 is in use by root (process "},
};

class RefusedAttach : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedAttach, SaysWhyAndChangesNothing) {
  const Refusal& tc = GetParam();
  SocketNode node;
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const std::string socket = SocketOf(folder, 1);
  ConsoleClient op({socket});
  ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));
  if (tc.socketOpenToAll) {
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(socket.c_str(), 0666), 0);
  }
  const size_t callerHad = door.callerBytes().size();

  ConsoleClient other({socket}, tc.uid);
  EXPECT_EQ(other.Exit(door), 1);
  EXPECT_NE(other.bytes().find(tc.says), std::string::npos) << other.bytes();
  EXPECT_EQ(door.callerBytes().size(), callerHad);

  // The operator attached still has the node.
  EXPECT_TRUE(GivesFiveMinutes(op, door));
}

INSTANTIATE_TEST_SUITE_P(Attaches, RefusedAttach, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SocketConsole, AKilledDoorsSocketDoesNotStopTheNextAndALiveOneIsRefused) {
  const std::string folder = MakeTempDir();
  const std::string socket = SocketOf(folder, 1);
  {
    SocketNode killed;
    DoorProcess door(killed.Run(folder));
    ASSERT_TRUE(AtTheMenu(door));
    door.Signal(SIGKILL);
    EXPECT_EQ(door.Exit(), 128 + SIGKILL);
  }
  ASSERT_TRUE(Exists(socket)) << "a killed door cannot remove its socket";

  SocketNode next;
  DoorProcess door(next.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  EXPECT_EQ(door.errorBytes(), "");
  ConsoleClient op({socket});
  ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));

  // A second door for the same node is told at start and runs without a
  // console; the first keeps its operator.
  SocketNode twin;
  DoorProcess second(twin.Run(folder));
  ASSERT_TRUE(AtTheMenu(second));
  const std::string refusal = "DOOR_CONSOLE=socket:" + folder + "/: " + socket +
                              ": another door is listening there; running without a local console";
  EXPECT_NE(second.errorBytes().find(refusal), std::string::npos) << second.errorBytes();
  EXPECT_NE(twin.dir.Read("SORREL.ERR").find(refusal), std::string::npos);
  // The clock stands still here: a key passes the closing screen.
  second.CallerTypes("q\r\r");
  ASSERT_TRUE(second.WaitForCaller("reloads."));
  EXPECT_EQ(second.Exit(), 0);
  EXPECT_TRUE(Exists(socket)) << "the second door removed the first one's socket";
  EXPECT_TRUE(GivesFiveMinutes(op, door)) << "the first door's operator";
}

// Something other than a socket at a node's path, whoever put it there: it
// is named for what it is, by the door that would listen there and by the
// client, and neither follows a link nor takes it for a door.
struct NotASocket {
  const char* name;
  void (*make)(const std::string& path, const std::string& liveSocket);
  const char* says;
};

const NotASocket kNotSockets[] = {
    {.name = "LinkToALiveSocket",
     .make = [](const std::string& path,
                const std::string& live) { ASSERT_EQ(symlink(live.c_str(), path.c_str()), 0); },
     .says = "a symbolic link, not a door's socket"},
    {.name = "DanglingLink",
     .make = [](const std::string& path,
                const std::string&) { ASSERT_EQ(symlink("/nonexistent/x", path.c_str()), 0); },
     .says = "a symbolic link, not a door's socket"},
    {.name = "RegularFile",
     .make = [](const std::string& path,
                const std::string&) { std::ofstream(path) << "not a socket"; },
     .says = "a regular file, not a door's socket"},
    {.name = "Fifo",
     .make = [](const std::string& path,
                const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     .says = "a named pipe (FIFO), not a door's socket"},
    {.name = "Directory",
     .make = [](const std::string& path,
                const std::string&) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); },
     .says = "a directory, not a door's socket"},
};

class NotASocketAtThePath : public ::testing::TestWithParam<NotASocket> {};

TEST_P(NotASocketAtThePath, IsNamedForWhatItIsAndLeftAlone) {
  const NotASocket& tc = GetParam();
  const std::string live = MakeTempDir() + "/live.sock";
  SocketListener door(live, [](ListenerConnection& c) {
    if (!c.ReadHello()) return;
    c.Send(FrameType::kScreen, "LIVE ELSEWHERE");
    c.WaitForClose();
  });
  const std::string folder = MakeTempDir();
  const std::string path = SocketOf(folder, 1);
  ASSERT_NO_FATAL_FAILURE(tc.make(path, live));
  struct stat before {};
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  const std::string says = path + ": " + tc.says;

  ConsoleClient op({path});
  EXPECT_EQ(op.Exit(), 1);
  EXPECT_NE(op.bytes().find(says), std::string::npos) << op.bytes();
  EXPECT_EQ(op.bytes().find("LIVE ELSEWHERE"), std::string::npos);
  ConsoleClient list({"--list", folder});
  EXPECT_EQ(list.Exit(), 0);
  EXPECT_NE(list.bytes().find(says), std::string::npos) << list.bytes();
  EXPECT_NE(list.bytes().find("No nodes running in " + folder), std::string::npos) << list.bytes();

  SocketNode node;
  DoorProcess run(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(run));
  EXPECT_NE(run.errorBytes().find("DOOR_CONSOLE=socket:" + folder + "/: " + says +
                                  "; running without a local console"),
            std::string::npos)
      << run.errorBytes();
  // The clock stands still here: a key passes the closing screen.
  run.CallerTypes("q\r\r");
  ASSERT_TRUE(run.WaitForCaller("reloads."));
  EXPECT_EQ(run.Exit(), 0);
  struct stat after {};
  ASSERT_EQ(lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the door replaced what was at the path";
  EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotASocketAtThePath, ::testing::ValuesIn(kNotSockets),
                         [](const auto& info) { return std::string(info.param.name); });

// A listener that never accepts, its queue full: a door that asks whether it
// is alive must not wait on it for ever.
TEST(SocketConsole, AListenerThatNeverAnswersDoesNotHoldTheDoorUp) {
  const std::string folder = MakeTempDir();
  const std::string path = SocketOf(folder, 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  const int queued = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  SocketNode node;
  DoorProcess door(node.Run(folder));
  EXPECT_TRUE(AtTheMenu(door));
  EXPECT_NE(door.errorBytes().find(path + ": another door is listening there"), std::string::npos)
      << door.errorBytes();
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  close(queued);
  close(listener);
}

// A folder that is gone (/run/tarvo after a reboot) is named as such, not
// the socket in it, on standard error and in SORREL.ERR; the door runs on
// without a console.
TEST(SocketConsole, AMissingFolderIsNamedAsSuch) {
  const std::string folder = MakeTempDir() + "/gone";
  SocketNode node;
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  const std::string told = "DOOR_CONSOLE=socket:" + folder + "/: " + SocketOf(folder, 1) +
                           ": the folder " + folder +
                           " does not exist; running without a local console";
  EXPECT_NE(door.errorBytes().find(told), std::string::npos) << door.errorBytes();
  EXPECT_NE(node.dir.Read("SORREL.ERR").find(told), std::string::npos);
  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
}

// What keeps the door's user from listening in a folder, as the door and
// tarvo-dropfile tell it.
TEST(SocketConsole, AFolderTheDoorsUserCannotUseIsNamedAsSuch) {
  TARVO_NEED_USER(owner, kOwnerAccount);
  const std::string folder = MakeTempDir();
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  const std::string plain = WriteFile(folder, "plain", "");
  struct Case {
    std::string socket;
    std::string error;
  } const cases[] = {
      {.socket = folder + "/node1.sock",
       .error = "the folder " + folder + " is not writable by " + owner.name},
      {.socket = folder + "/gone/node1.sock",
       .error = "the folder " + folder + "/gone does not exist"},
      {.socket = plain + "/node1.sock", .error = plain + " is not a folder"},
  };
  for (const Case& tc : cases) {
    EXPECT_TRUE(RunAs(owner, [&] { return ListenAt(tc.socket).error == tc.error; }))
        << tc.socket << ": wanted " << tc.error;
  }
}

// A socket file that no door listens on, as a killed door leaves it.
void LeaveStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(SocketConsole, ListShowsTheRunningNodes) {
  const std::string folder = MakeTempDir();
  SocketNode first;
  DoorProcess one(first.Run(folder));
  ASSERT_TRUE(AtTheMenu(one));
  DoorSysCaller other;
  other.name = "Other Caller";
  other.minutesLeft = 45;
  SocketNode second(other);
  second.SetNode(2);
  DoorProcess two(second.Run(folder));
  ASSERT_TRUE(AtTheMenu(two));
  two.CallerTypes("3\r");
  ASSERT_TRUE(two.WaitForCaller("Press <ENTER> to Continue"));
  ASSERT_NO_FATAL_FAILURE(LeaveStaleSocket(SocketOf(folder, 3)));

  ConsoleClient list({"--list", folder});
  EXPECT_EQ(list.Exit(one), 0);
  const std::string shown = list.screen().Dump();
  EXPECT_TRUE(
      shown.starts_with("Node  Caller                     Left  Chars  Doing\n"
                        "   1  Demo Caller                  60  CP437  menu\n"
                        "   2  Other Caller                 45  CP437  viewing screen 3\n\n"))
      << shown;
  EXPECT_EQ(shown.find("node3"), std::string::npos) << "a stale socket is no node: " << shown;

  // The operator of node 1 opens a chat; the list, asked while it runs, says so.
  ConsoleClient op({SocketOf(folder, 1)});
  ASSERT_TRUE(op.WaitForScreen(one, "HOME=Help"));
  op.Types(xterm::kF10);
  ASSERT_TRUE(one.WaitForCaller("Sysop CHAT active"));
  ConsoleClient again({"--list", folder});
  EXPECT_EQ(again.Exit(one), 0);
  EXPECT_NE(again.screen().Dump().find("   1  Demo Caller                  60  CP437  chat\n"),
            std::string::npos)
      << again.screen().Dump();
}

// A user who may open none of the sockets is told so, not that no node runs.
TEST(SocketConsole, ListByAUserWhoMayOpenNoSocketSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the list as another user";
  const std::string folder = MakeTempDir();
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  SocketNode node;
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  ConsoleClient list({"--list", folder}, kNobody);
  EXPECT_EQ(list.Exit(door), 1);
  const std::string shown = list.bytes();
  EXPECT_EQ(shown.find("No nodes running"), std::string::npos) << shown;
  EXPECT_NE(shown.find("none of the 1 console sockets in " + folder + " may be opened by you"),
            std::string::npos)
      << shown;
}

// A screen far larger than every buffer between the door and a terminal.
std::string HugeScreen() {
  // In one piece: it saves the cursor early, so it is not shown page by page.
  std::string screen = "\x1b[s";
  for (int i = 0; i < 4000; ++i)
    screen += "line " + std::to_string(i) + std::string(70, 'x') + "\r\n";
  return screen;
}

TEST(SocketConsole, AStalledOperatorTerminalDoesNotHoldTheCallerUp) {
  SocketNode node;
  node.dir.Write("screen10.ans", HugeScreen());
  const std::string folder = MakeTempDir();
  DoorProcess door(node.Run(folder));
  ASSERT_TRUE(AtTheMenu(door));
  ConsoleClient op({SocketOf(folder, 1)});
  ASSERT_TRUE(op.WaitForScreen(door, "HOME=Help"));

  op.StopReading();
  const size_t mark = door.callerBytes().size();
  door.CallerTypes("10\r");
  ASSERT_TRUE(WaitForCallerSince(door, mark, "line 3999"));
  ASSERT_TRUE(WaitForCallerSince(door, door.callerBytes().find("line 3999", mark), "to Continue"));
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitFor(
      [&] { return door.caller().Text(kAnswerRow, 5, 24) == "  Enter your selection <"; },
      "the menu again"));
  door.CallerTypes("1");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(kAnswerRow, kAnswerCol, 1) == "1"; },
                           "the echo while the operator's terminal is stalled"));

  // Read again, the operator's terminal skips to the screen as it stands,
  // drawn row by row down to the bar.
  op.StartReading();
  ASSERT_TRUE(door.WaitFor(
      [&] {
        op.Pump();
        return op.screen().Text(kAnswerRow, kAnswerCol, 1) == "1" &&
               TextWindowAsTheCallers(op, door) && op.screen().Text(25, 60, 9) == "HOME=Help";
      },
      "the operator's screen to catch up"));
  ExpectTextWindowAsTheCallers(op, door);
  ExpectStatusBar(op, " 60");
}

}  // namespace
}  // namespace tarvo::testing
