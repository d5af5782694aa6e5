#include "door/line_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvo {
namespace {

struct ChoiceCase {
  const char* name;
  std::map<std::string, std::string> env;
  int port;
  int16_t door32CommType;  // -1: not a DOOR32.SYS run
  int32_t door32Handle;
  LineKind kind;
  std::string device;
  int fd;
  bool raw;
  std::string source;
};

class LineChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LineChoiceTest, PortMeansLine) {
  const ChoiceCase& c = GetParam();
  CallerRecord caller;
  if (c.door32CommType >= 0) {
    caller.DropFileKind = kDoor32Sys;
    caller.Door32CommType = c.door32CommType;
    caller.Door32Handle = c.door32Handle;
  }
  const auto env = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = c.env.find(name);
    if (it == c.env.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
  const LineTarget t = ChooseLine(c.port, caller, env);
  EXPECT_EQ(t.kind, c.kind);
  EXPECT_EQ(t.device, c.device);
  EXPECT_EQ(t.fd, c.fd);
  EXPECT_EQ(t.raw, c.raw);
  EXPECT_EQ(t.source, c.source);
  if (c.kind == LineKind::kInvalid) {
    EXPECT_FALSE(t.error.empty());
  } else {
    EXPECT_TRUE(t.error.empty()) << t.error;
  }
}

using K = LineKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, LineChoiceTest,
    ::testing::Values(
        ChoiceCase{"PortZeroStaysClosed",
                   {{"DOOR_LINE", "stdio"}},
                   0,
                   -1,
                   0,
                   K::kClosed,
                   "",
                   -1,
                   false,
                   ""},
        ChoiceCase{
            "DefaultSerialDevice", {}, 1, -1, 0, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
        ChoiceCase{"FourthPort", {}, 4, -1, 0, K::kDevice, "/dev/ttyS3", -1, false, "COM4"},
        ChoiceCase{"ComVariableNamesDevice",
                   {{"DOOR_COM2", "/dev/pts/7"}},
                   2,
                   -1,
                   0,
                   K::kDevice,
                   "/dev/pts/7",
                   -1,
                   false,
                   "DOOR_COM2"},
        ChoiceCase{"OtherPortsVariableIgnored",
                   {{"DOOR_COM2", "/dev/pts/7"}},
                   1,
                   -1,
                   0,
                   K::kDevice,
                   "/dev/ttyS0",
                   -1,
                   false,
                   "COM1"},
        ChoiceCase{"ComDescriptor",
                   {{"DOOR_COM1", "fd:5"}},
                   1,
                   -1,
                   0,
                   K::kDescriptor,
                   "",
                   5,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"ComDescriptorRaw",
                   {{"DOOR_COM1", "fd:5,raw"}},
                   1,
                   -1,
                   0,
                   K::kDescriptor,
                   "",
                   5,
                   true,
                   "DOOR_COM1"},
        ChoiceCase{
            "ComStdio", {{"DOOR_COM1", "stdio"}}, 1, -1, 0, K::kStdio, "", -1, false, "DOOR_COM1"},
        ChoiceCase{"ComStdioRaw",
                   {{"DOOR_COM1", "stdio,raw"}},
                   1,
                   -1,
                   0,
                   K::kStdio,
                   "",
                   -1,
                   true,
                   "DOOR_COM1"},
        ChoiceCase{"EmptyVariableIsUnset",
                   {{"DOOR_COM1", ""}},
                   1,
                   -1,
                   0,
                   K::kDevice,
                   "/dev/ttyS0",
                   -1,
                   false,
                   "COM1"},
        ChoiceCase{"DoorLineWinsOverCom",
                   {{"DOOR_LINE", "stdio"}, {"DOOR_COM1", "fd:4"}},
                   1,
                   -1,
                   0,
                   K::kStdio,
                   "",
                   -1,
                   false,
                   "DOOR_LINE"},
        ChoiceCase{"DoorLineAnyPort",
                   {{"DOOR_LINE", "fd:3"}},
                   3,
                   -1,
                   0,
                   K::kDescriptor,
                   "",
                   3,
                   false,
                   "DOOR_LINE"},
        ChoiceCase{"SocketFdForNamedPort",
                   {{"DOOR_SOCKET_FD", "3"}},
                   2,
                   -1,
                   0,
                   K::kDescriptor,
                   "",
                   3,
                   false,
                   "DOOR_SOCKET_FD"},
        ChoiceCase{"ComWinsOverSocketFd",
                   {{"DOOR_SOCKET_FD", "3"}, {"DOOR_COM1", "stdio"}},
                   1,
                   -1,
                   0,
                   K::kStdio,
                   "",
                   -1,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"SocketFdWinsOverDoor32",
                   {{"DOOR_SOCKET_FD", "3"}},
                   1,
                   2,
                   9,
                   K::kDescriptor,
                   "",
                   3,
                   false,
                   "DOOR_SOCKET_FD"},
        ChoiceCase{"Door32TelnetHandle", {}, 1, 2, 7, K::kDescriptor, "", 7, false, "DOOR32.SYS"},
        ChoiceCase{"Door32HandleZeroIsStdio", {}, 1, 2, 0, K::kStdio, "", -1, false, "DOOR32.SYS"},
        ChoiceCase{
            "Door32HandleMinusOneIsStdio", {}, 1, 2, -1, K::kStdio, "", -1, false, "DOOR32.SYS"},
        ChoiceCase{
            "Door32SerialUsesDevice", {}, 1, 1, 4, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
        ChoiceCase{"ComWinsOverDoor32",
                   {{"DOOR_COM1", "/dev/pts/3"}},
                   1,
                   2,
                   7,
                   K::kDevice,
                   "/dev/pts/3",
                   -1,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"BadDescriptor",
                   {{"DOOR_COM1", "fd:x"}},
                   1,
                   -1,
                   0,
                   K::kInvalid,
                   "",
                   -1,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"NegativeDescriptor",
                   {{"DOOR_COM1", "fd:-2"}},
                   1,
                   -1,
                   0,
                   K::kInvalid,
                   "",
                   -1,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"UnknownOption",
                   {{"DOOR_COM1", "fd:3,telnet"}},
                   1,
                   -1,
                   0,
                   K::kInvalid,
                   "",
                   -1,
                   false,
                   "DOOR_COM1"},
        ChoiceCase{"BadSocketFd",
                   {{"DOOR_SOCKET_FD", "three"}},
                   1,
                   -1,
                   0,
                   K::kInvalid,
                   "",
                   -1,
                   false,
                   "DOOR_SOCKET_FD"},
        ChoiceCase{"NegativePort", {}, -1, -1, 0, K::kInvalid, "", -1, false, "the drop file"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(HostNamesLineTest, TrueOnlyWhenDoorLineHasAValue) {
  EXPECT_TRUE(HostNamesLine([](const std::string& n) -> std::optional<std::string> {
    if (n == "DOOR_LINE") return "stdio";
    return std::nullopt;
  }));
  EXPECT_FALSE(HostNamesLine([](const std::string& n) -> std::optional<std::string> {
    if (n == "DOOR_COM1") return "stdio";
    return std::nullopt;
  }));
}

TEST(HostNamesLineTest, ReadsTheProcessEnvironment) {
  ::setenv("DOOR_LINE", "", 1);
  EXPECT_FALSE(HostNamesLine());
  ::setenv("DOOR_LINE", "stdio", 1);
  EXPECT_TRUE(HostNamesLine());
  ::unsetenv("DOOR_LINE");
  EXPECT_FALSE(HostNamesLine());
}

}  // namespace
}  // namespace tarvo
