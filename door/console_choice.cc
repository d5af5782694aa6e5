// The console's setting read from the environment; the door's start-up and
// tarvo-dropfile both ask here, so they agree on what it means.
#include "door/console_choice.h"

namespace tarvo {

ConsoleTarget ChooseConsole(const EnvLookup& env) {
  const auto value = env("DOOR_CONSOLE");
  if (!value) return {};
  const std::string setting = "DOOR_CONSOLE=" + *value;
  if (*value == "none") return {.setting = setting};
  if (*value == "tty") return {.kind = ConsoleKind::kControllingTerminal, .setting = setting};
  if (value->starts_with("socket:") && value->size() > 7) {
    return {.kind = ConsoleKind::kSocket, .device = value->substr(7), .setting = setting};
  }
  if (value->starts_with("/")) {
    return {.kind = ConsoleKind::kDevice, .device = *value, .setting = setting};
  }
  return {.kind = ConsoleKind::kInvalid,
          .setting = setting,
          .error = setting + ": expected a terminal's path, tty, socket:PATH or none"};
}

}  // namespace tarvo
