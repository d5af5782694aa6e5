// Which console the door uses: only the sysop's DOOR_CONSOLE names it.
#include "door/console_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tarvo {
namespace {

// Feeds ChooseConsole a made-up environment and checks the console kind, device, setting and error
// it returns. Each row supplies a value for DOOR_CONSOLE, or none, while the lookup function gives
// the same DOOR_LINE to them all. The process's real environment is not read by the lookup.
struct ConsoleCase {
  const char* name;
  std::optional<std::string> value;  // DOOR_CONSOLE; nothing when unset
  ConsoleKind kind;
  // Rows that leave this out, the invalid ones among them, require an empty device.
  std::string device = {};
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class ConsoleChoiceTest : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleChoiceTest, OnlyTheSysopNamesTheConsole) {
  const ConsoleCase& c = GetParam();
  // Variables that name the caller's line never make a console.
  const auto env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "DOOR_CONSOLE") return c.value;
    // Answered in each row, so a chooser that fell back on it would fail "UnsetIsNoConsole", which
    // expects kNone.
    if (name == "DOOR_LINE") return "stdio";
    return std::nullopt;
  };
  const ConsoleTarget t = ChooseConsole(env);
  EXPECT_EQ(t.kind, c.kind);
  EXPECT_EQ(t.device, c.device);
  // The setting is kept as written, whatever the kind: "none" gives "DOOR_CONSOLE=none", and an
  // unset variable gives an empty string.
  EXPECT_EQ(t.setting, c.value ? "DOOR_CONSOLE=" + *c.value : "");
  if (c.kind == ConsoleKind::kInvalid) {
    // The message must quote the setting, so for "tty1" it contains "DOOR_CONSOLE=tty1".
    EXPECT_NE(t.error.find(t.setting), std::string::npos) << t.error;
  } else {
    EXPECT_EQ(t.error, "");
  }
}

// The "socket:" prefix is cut from the device but a trailing slash stays: "socket:/run/tarvo/"
// gives "/run/tarvo/".
const ConsoleCase kConsoleCases[] = {
    {.name = "UnsetIsNoConsole", .value = std::nullopt, .kind = ConsoleKind::kNone},
    {.name = "None", .value = "none", .kind = ConsoleKind::kNone},
    {.name = "TtyIsTheControllingTerminal",
     .value = "tty",
     .kind = ConsoleKind::kControllingTerminal},
    {.name = "DevTtyIsAPath",
     .value = "/dev/tty",
     .kind = ConsoleKind::kDevice,
     .device = "/dev/tty"},
    {.name = "APseudoTerminal",
     .value = "/dev/pts/4",
     .kind = ConsoleKind::kDevice,
     .device = "/dev/pts/4"},
    {.name = "ASocketsFolder",
     .value = "socket:/run/tarvo/",
     .kind = ConsoleKind::kSocket,
     .device = "/run/tarvo/"},
    {.name = "ASocket",
     .value = "socket:/run/tarvo/main.sock",
     .kind = ConsoleKind::kSocket,
     .device = "/run/tarvo/main.sock"},
    {.name = "ASocketWithoutAPath", .value = "socket:", .kind = ConsoleKind::kInvalid},
    {.name = "ARelativeNameIsAMistake", .value = "tty1", .kind = ConsoleKind::kInvalid},
    {.name = "AWordIsAMistake", .value = "yes", .kind = ConsoleKind::kInvalid},
    {.name = "CaseCounts", .value = "TTY", .kind = ConsoleKind::kInvalid},
};

INSTANTIATE_TEST_SUITE_P(Values, ConsoleChoiceTest, ::testing::ValuesIn(kConsoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo
