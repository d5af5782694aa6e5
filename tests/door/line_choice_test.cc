// Which line the port means, and whether the host names one, from an injected
// environment and from the process's own.
#include "door/line_choice.h"

#include <gtest/gtest.h>

#include <map>

#include "support/scoped_env.h"

namespace tarvo {
namespace {

// One row of the table: the environment, port and DOOR32.SYS values going in, and each field of
// the LineTarget expected back.
struct ChoiceCase {
  const char* name;
  std::map<std::string, std::string> env;
  // Counts from 1 as COM ports do, so port 4 defaults to /dev/ttyS3. Zero means a closed line even
  // when DOOR_LINE is set, and a negative number is invalid.
  int port;
  int16_t door32CommType;  // -1: not a DOOR32.SYS run
  int32_t door32Handle;
  LineKind kind;
  std::string device;
  // Stays -1 unless the kind is kDescriptor; standard input and output are expressed by kStdio,
  // not by a number here.
  int fd;
  bool raw;
  // The setting that decided the line: a variable's name, COMn for the default device, or the drop
  // file. It is expected for invalid lines too, and is empty only for the closed port.
  std::string source;
};

// Without this, gtest would print the raw bytes of the struct as the parameter of a failing case.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LineChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// The cases fix an order of precedence: DOOR_LINE for whatever port is open, then the DOOR_COM
// variable of that very port, then DOOR_SOCKET_FD, then a DOOR32.SYS handle, and last the serial
// device. The handle counts only with comm type 2 and a value above zero; 0 and -1 mean stdio, and
// type 1 goes on to the device.
TEST_P(LineChoiceTest, PortMeansLine) {
  const ChoiceCase& c = GetParam();
  CallerRecord caller;
  // With -1 the record keeps its default kind and the row's handle is not used at all.
  if (c.door32CommType >= 0) {
    caller.DropFileKind = kDoor32Sys;
    caller.Door32CommType = c.door32CommType;
    caller.Door32Handle = c.door32Handle;
  }
  // Hands an empty value on as unset, so in EmptyVariableIsUnset the lookup of DOOR_COM1 gives
  // nothing and the choice falls through to /dev/ttyS0.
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
  // The wording of the error is left open; what counts is that an invalid line has one and a
  // usable line has none.
  if (c.kind == LineKind::kInvalid) {
    EXPECT_FALSE(t.error.empty());
  } else {
    EXPECT_TRUE(t.error.empty()) << t.error;
  }
}

using K = LineKind;
// clang-format off
const ChoiceCase kChoices[] = {
    {"PortZeroStaysClosed", {{"DOOR_LINE", "stdio"}}, 0, -1, 0, K::kClosed, "", -1, false, ""},
    {"DefaultSerialDevice", {}, 1, -1, 0, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
    {"FourthPort", {}, 4, -1, 0, K::kDevice, "/dev/ttyS3", -1, false, "COM4"},
    {"ComVariableNamesDevice", {{"DOOR_COM2", "/dev/pts/7"}}, 2, -1, 0, K::kDevice, "/dev/pts/7", -1, false, "DOOR_COM2"},
    {"OtherPortsVariableIgnored", {{"DOOR_COM2", "/dev/pts/7"}}, 1, -1, 0, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
    {"ComDescriptor", {{"DOOR_COM1", "fd:5"}}, 1, -1, 0, K::kDescriptor, "", 5, false, "DOOR_COM1"},
    {"ComDescriptorRaw", {{"DOOR_COM1", "fd:5,raw"}}, 1, -1, 0, K::kDescriptor, "", 5, true, "DOOR_COM1"},
    {"ComStdio", {{"DOOR_COM1", "stdio"}}, 1, -1, 0, K::kStdio, "", -1, false, "DOOR_COM1"},
    {"ComStdioRaw", {{"DOOR_COM1", "stdio,raw"}}, 1, -1, 0, K::kStdio, "", -1, true, "DOOR_COM1"},
    {"EmptyVariableIsUnset", {{"DOOR_COM1", ""}}, 1, -1, 0, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
    {"DoorLineWinsOverCom", {{"DOOR_LINE", "stdio"}, {"DOOR_COM1", "fd:4"}}, 1, -1, 0, K::kStdio, "", -1, false, "DOOR_LINE"},
    {"DoorLineAnyPort", {{"DOOR_LINE", "fd:3"}}, 3, -1, 0, K::kDescriptor, "", 3, false, "DOOR_LINE"},
    {"SocketFdForNamedPort", {{"DOOR_SOCKET_FD", "3"}}, 2, -1, 0, K::kDescriptor, "", 3, false, "DOOR_SOCKET_FD"},
    {"ComWinsOverSocketFd", {{"DOOR_SOCKET_FD", "3"}, {"DOOR_COM1", "stdio"}}, 1, -1, 0, K::kStdio, "", -1, false, "DOOR_COM1"},
    {"SocketFdWinsOverDoor32", {{"DOOR_SOCKET_FD", "3"}}, 1, 2, 9, K::kDescriptor, "", 3, false, "DOOR_SOCKET_FD"},
    {"Door32TelnetHandle", {}, 1, 2, 7, K::kDescriptor, "", 7, false, "DOOR32.SYS"},
    {"Door32HandleZeroIsStdio", {}, 1, 2, 0, K::kStdio, "", -1, false, "DOOR32.SYS"},
    {"Door32HandleMinusOneIsStdio", {}, 1, 2, -1, K::kStdio, "", -1, false, "DOOR32.SYS"},
    {"Door32SerialUsesDevice", {}, 1, 1, 4, K::kDevice, "/dev/ttyS0", -1, false, "COM1"},
    {"ComWinsOverDoor32", {{"DOOR_COM1", "/dev/pts/3"}}, 1, 2, 7, K::kDevice, "/dev/pts/3", -1, false, "DOOR_COM1"},
    {"BadDescriptor", {{"DOOR_COM1", "fd:x"}}, 1, -1, 0, K::kInvalid, "", -1, false, "DOOR_COM1"},
    {"NegativeDescriptor", {{"DOOR_COM1", "fd:-2"}}, 1, -1, 0, K::kInvalid, "", -1, false, "DOOR_COM1"},
    {"UnknownOption", {{"DOOR_COM1", "fd:3,telnet"}}, 1, -1, 0, K::kInvalid, "", -1, false, "DOOR_COM1"},
    {"BadSocketFd", {{"DOOR_SOCKET_FD", "three"}}, 1, -1, 0, K::kInvalid, "", -1, false, "DOOR_SOCKET_FD"},
    {"NegativePort", {}, -1, -1, 0, K::kInvalid, "", -1, false, "the drop file"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, LineChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                           // Becomes part of the test's name, so gtest needs each one to be unique
                           // and made of letters and digits only.
                           return std::string(info.param.name);
                         });

// A line named for a single port is not enough: DOOR_COM1 alone must still give false.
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

// Called without a lookup, the function reads the real environment. The inner blocks end each
// ScopedEnv before the next one sets the same variable. An empty value must count the same as a
// missing one.
TEST(HostNamesLineTest, ReadsTheProcessEnvironment) {
  {
    testing::ScopedEnv line("DOOR_LINE", "");
    EXPECT_FALSE(HostNamesLine());
  }
  {
    testing::ScopedEnv line("DOOR_LINE", "stdio");
    EXPECT_TRUE(HostNamesLine());
  }
  testing::ScopedEnv line("DOOR_LINE", nullptr);
  EXPECT_FALSE(HostNamesLine());
}

}  // namespace
}  // namespace tarvo
