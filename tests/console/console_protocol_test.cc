// The console socket's frames and their contents, and what --list prints.
#include "console/console_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "console/node_list.h"
#include "console/node_socket_path.h"
#include "console/printable_text.h"

namespace tarvo {
namespace {

TEST(FrameReader, FramesCutAnywhereComeOutWholeAndInOrder) {
  // The 70000-byte payload does not fit a 16-bit length, and the last frame has no payload at all,
  // so a reader must not take an empty payload for a missing frame.
  const std::string stream = EncodeFrame(FrameType::kKeys, "abc") +
                             EncodeFrame(FrameType::kScreen, std::string(70000, 'x')) +
                             EncodeFrame(FrameType::kEnded, "");
  // Cuts of 1 and 3 split the frame headers themselves; at 4096 one piece holds the whole first
  // frame and the start of the second, which is why Next is called until it gives nothing.
  for (size_t cut : {size_t{1}, size_t{3}, size_t{4096}}) {
    FrameReader reader;
    std::vector<Frame> frames;
    for (size_t at = 0; at < stream.size(); at += cut) {
      reader.Feed(std::string_view(stream).substr(at, cut));
      while (std::optional<Frame> f = reader.Next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 3u) << "cut " << cut;
    EXPECT_EQ(frames[0].payload, "abc");
    EXPECT_EQ(frames[1].payload.size(), 70000u);
    EXPECT_EQ(frames[2].type, FrameType::kEnded);
    EXPECT_FALSE(reader.broken());
  }
}

TEST(FrameReader, AnUnknownTypeOrAnOverlongFrameBreaksTheStream) {
  // A header is a type byte and a four-byte length, high byte first: 7f 00 00 00 announces
  // 2130706432 bytes. The explicit size 5 keeps the NULs in the string.
  for (const std::string& bad :
       {std::string("\x09\0\0\0\0", 5), std::string("\x02\x7f\0\0\0", 5)}) {
    FrameReader reader;
    reader.Feed(bad);
    // A good frame after the bad one must not come out either: a broken stream stays broken.
    reader.Feed(EncodeFrame(FrameType::kKeys, "later"));
    EXPECT_FALSE(reader.Next());
    // Next also gives nothing while a frame is incomplete; only broken() tells the two apart.
    EXPECT_TRUE(reader.broken());
  }
}

TEST(ConsoleProtocol, HelloAndStatusCarryAnyBytes) {
  const Hello hello{.want = Want::kStatus, .utf8 = false, .rows = 50, .cols = 132};
  const std::optional<Hello> back = DecodeHello(EncodeHello(hello));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->want, Want::kStatus);
  EXPECT_FALSE(back->utf8);
  EXPECT_EQ(back->rows, 50);
  EXPECT_EQ(back->cols, 132);

  // The NUL, line feed and ESC in the name would be lost or split by an encoding that relied on
  // such bytes as separators.
  const NodeStatus status{.node = 7,
                          .caller = std::string("a\0b\nc\x1b]", 7),
                          .minutesLeft = -3,
                          .doing = "viewing screen 10",
                          .charset = "UTF-8"};
  const std::optional<NodeStatus> got = DecodeStatus(EncodeStatus(status));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->node, 7);
  EXPECT_EQ(got->caller, status.caller);
  EXPECT_EQ(got->minutesLeft, -3);
  EXPECT_EQ(got->doing, "viewing screen 10");
  EXPECT_EQ(got->charset, "UTF-8");
}

TEST(ConsoleProtocol, MalformedContentsAreRefused) {
  const std::string status =
      EncodeStatus({.node = 1, .caller = "x", .minutesLeft = 5, .doing = "menu"});
  // One byte short must refuse the whole status instead of giving a shortened last field.
  EXPECT_FALSE(DecodeStatus(status.substr(0, status.size() - 1)));
  EXPECT_FALSE(DecodeHello(EncodeFields({{"want", "everything"}})));
  // The number must fill its field: "1x" may not pass as node 1.
  EXPECT_FALSE(DecodeStatus(EncodeFields({{"node", "1x"}, {"left", "5"}})));
  EXPECT_FALSE(DecodeSize(EncodeFields({{"rows", "0"}, {"cols", "80"}})));
  EXPECT_EQ(DecodeSize(EncodeSize(30, 100)), (std::pair{30, 100}));
}

TEST(NodeList, TheCallersNameIsShownAsTextOnly) {
  // The two bytes c2 9b are one control character and give one "?", while the stray ff gives its
  // own. The literal is split because "1" would otherwise be read as part of the hex escape.
  EXPECT_EQ(PrintableText("J\xc3\xa4rvi\x1b]52;c;x\x07\xc2\x9b"
                          "1\xff\x7f"),
            "J\xc3\xa4rvi?]52;c;x??1??");
  // Node 2 is passed first to show that the list is sorted by node, and its unset charset must
  // leave the column blank.
  const std::string list = FormatNodeList(
      {{.node = 2, .caller = "B", .minutesLeft = 5, .doing = "chat"},
       {.node = 1, .caller = "A\x1b[2J", .minutesLeft = 100, .doing = "menu", .charset = "UTF-8"}});
  EXPECT_EQ(list,
            "Node  Caller                     Left  Chars  Doing\n"
            "   1  A?[2J                       100  UTF-8  menu\n"
            "   2  B                             5         chat\n");
}

TEST(NodeSocketPath, AFolderGetsTheNodesSocket) {
  EXPECT_EQ(NodeSocketPath("/run/tarvo/", 3), "/run/tarvo/node3.sock");
  // A path that already names a socket comes back unchanged, whatever the node number.
  EXPECT_EQ(NodeSocketPath("/run/tarvo/main.sock", 3), "/run/tarvo/main.sock");
}

}  // namespace
}  // namespace tarvo
