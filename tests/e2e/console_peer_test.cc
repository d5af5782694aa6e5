// tarvo-console against whatever listens at a socket's path, as a hostile
// local user could leave it there: its frames never reach the sysop's
// terminal as anything but the text they draw, a listener of another user
// is refused before a byte is sent to it, and --list neither hangs on a
// peer that trickles nor shows a name that reads as another.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/console_client.h"
#include "e2e/local_users.h"
#include "e2e/socket_listener.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

using std::chrono::steady_clock;

// Sequences that make a terminal do or tell something beyond drawing.
constexpr const char* kHostileScreen =
    "\x1b]52;c;c2VjcmV0\x07"                                   // OSC 52: the sysop's clipboard
    "\x1b]0;owned\x1b\\"                                       // OSC 0: the window's title
    "\x1b]8;;http://example.invalid/\x1b\\link\x1b]8;;\x1b\\"  // OSC 8: a hyperlink
    "\x1b[21t\x1b[6n\x1b[>c"                                   // reports: title, cursor, terminal
    "\x1bP$qm\x1b\\"                                           // DECRQSS
    "\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\"                // APC, PM, SOS
    "\x9b"
    "6n\xc2\x9d"
    "0;c1 title\x07"                  // C1, raw and as UTF-8
    "\x1b[?1000h\x1b[?2004h\x1b[?1h"  // mouse, bracketed paste, cursor keys
    "\x1b[5;3HHostile frame text";

// What none of those may leave in the terminal's bytes.
constexpr const char* kForbidden[] = {"\x1b]",  "\x1bP",  "\x1b_", "\x1b^", "\x1bX",
                                      "[21t",   "[6n",    "[>c",   "\x9b",  "\x9d",
                                      "?1000h", "?2004h", "?1h",   "owned"};

TEST(ConsolePeer, NoControlSequenceFromTheSocketReachesTheTerminal) {
  const std::string folder = MakeTempDir();
  const std::string socket = folder + "/node1.sock";
  SocketListener listener(socket, [](ListenerConnection& c) {
    if (!c.ReadHello()) return;
    c.Send(FrameType::kScreen, kHostileScreen);
    c.Send(FrameType::kScreen, "\x1b[6;3Hsecond frame");
    c.WaitForClose();
  });
  ConsoleClient op({socket});
  ASSERT_TRUE(op.WaitForScreen("second frame"));
  EXPECT_EQ(op.screen().Text(5, 3, 18), "Hostile frame text");
  op.Types("\x1d");
  EXPECT_EQ(op.Exit(), 0);
  for (const char* forbidden : kForbidden) {
    EXPECT_EQ(op.bytes().find(forbidden), std::string::npos)
        << "the terminal got " << ::testing::PrintToString(std::string(forbidden));
  }
}

// Another user's listener at the path; the socket file its own, or handed to
// root afterwards.
struct ForeignListener {
  const char* name;
  bool socketGivenToRoot;
  const char* says;  // which of the two rules refused it
};

const ForeignListener kForeign[] = {
    {.name = "SocketOfAnotherUser",
     .socketGivenToRoot = false,
     .says = "only a socket of root's or of your own is (run tarvo-console as tarvo-other"},
    {.name = "RootsSocketAnotherUsersProcess",
     .socketGivenToRoot = true,
     .says = "only a listener running as root or as the socket's owner is"},
};

class ForeignListeners : public ::testing::TestWithParam<ForeignListener> {};

TEST_P(ForeignListeners, AreRefusedBeforeAnythingIsSentOrShown) {
  TARVO_NEED_USER(other, kOtherAccount);
  const std::string folder = MakeTempDir();
  GiveTo(folder, other);
  const std::string socket = folder + "/node1.sock";
  Pipe ready;
  ready.Open();
  bool nothingSent = false;
  std::thread listener([&] {
    nothingSent = RunAs(other, [&] {
      const int fd = ListenOn(socket);
      if (fd < 0 || write(ready.write, "x", 1) != 1) return false;
      // Two clients come: an attach and a list. One that trusted this would
      // show it, or send its hello.
      const std::string frame = EncodeFrame(FrameType::kScreen,
                                            "\x1b]52;c;eA==\x07"
                                            "FOREIGN");
      bool nothingRead = true;
      for (int i = 0; i < 2; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(kPatience.count())) != 1) return false;
        const int client = accept(fd, nullptr, nullptr);
        [[maybe_unused]] const ssize_t sent =
            send(client, frame.data(), frame.size(), MSG_NOSIGNAL);
        // The client's end closes unread: a reset, or an end.
        char byte = 0;
        nothingRead = nothingRead && read(client, &byte, 1) <= 0;
        close(client);
      }
      return nothingRead;
    });
  });
  char byte = 0;
  pollfd p{ready.read, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, static_cast<int>(kPatience.count())), 1);
  ASSERT_EQ(read(ready.read, &byte, 1), 1);
  if (GetParam().socketGivenToRoot) {
    ASSERT_EQ(lchown(socket.c_str(), 0, 0), 0);
  }
  {
    ConsoleClient op({socket});
    EXPECT_EQ(op.Exit(), 1);
    EXPECT_NE(op.bytes().find(socket + ": "), std::string::npos) << op.bytes();
    EXPECT_NE(op.bytes().find("uid " + std::to_string(other.uid)), std::string::npos) << op.bytes();
    EXPECT_NE(op.bytes().find(GetParam().says), std::string::npos) << op.bytes();
    EXPECT_EQ(op.bytes().find('\x1b'), std::string::npos) << "the terminal was written to";
    EXPECT_EQ(op.bytes().find("FOREIGN"), std::string::npos);

    ConsoleClient list({"--list", folder});
    EXPECT_EQ(list.Exit(), 0);
    EXPECT_NE(list.bytes().find("uid " + std::to_string(other.uid)), std::string::npos)
        << list.bytes();
  }
  listener.join();
  EXPECT_TRUE(nothingSent) << "the client sent its hello to another user's listener";
}

INSTANTIATE_TEST_SUITE_P(Peers, ForeignListeners, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsolePeer, ListGivesASlowPeerTwoSecondsAndShowsNamesAsTheyRead) {
  const std::string folder = MakeTempDir();
  const std::string drip = folder + "/node1.sock";
  SocketListener slow(drip, [](ListenerConnection& c) {
    c.Drip(
        EncodeFrame(FrameType::kStatus,
                    EncodeStatus({.node = 1, .caller = "Slow", .minutesLeft = 5, .doing = "menu"})),
        1500);
  });
  SocketListener spoof(folder + "/node2.sock", [](ListenerConnection& c) {
    if (!c.ReadHello()) return;
    c.Send(FrameType::kStatus, EncodeStatus({.node = 2,
                                             .caller = "Evil\xe2\x80\xaegnp.exe\xe2\x80\x8b",
                                             .minutesLeft = 5,
                                             .doing = "menu\xe2\x81\xa6\xe2\x80\x8d"}));
  });
  const auto start = steady_clock::now();
  ConsoleClient list({"--list", folder});
  EXPECT_EQ(list.Exit(), 0);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_NE(list.bytes().find(drip + ": the door did not answer"), std::string::npos)
      << list.bytes();
  EXPECT_NE(list.bytes().find("   2  Evil?gnp.exe?"), std::string::npos) << list.bytes();
  EXPECT_NE(list.bytes().find("  menu??"), std::string::npos) << list.bytes();
  for (const char* hidden : {"\xe2\x80\xae", "\xe2\x80\x8b", "\xe2\x81\xa6", "\xe2\x80\x8d"}) {
    EXPECT_EQ(list.bytes().find(hidden), std::string::npos) << list.bytes();
  }
}

}  // namespace
}  // namespace tarvo::testing
