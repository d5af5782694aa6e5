// A value the door does not know is no reason to turn a caller away: the
// test decides, and the sysop is told.
#include "door/charset_choice.h"

#include "base/text.h"

namespace tarvo {

CharsetChoice ChooseCharset(const EnvLookup& env) {
  const auto value = env("DOOR_CHARSET");
  if (!value) return {};
  CharsetChoice choice{.forced = std::nullopt, .setting = "DOOR_CHARSET=" + *value};
  const std::string word = LowerCase(*value);
  if (word == "cp437") {
    choice.forced = CallerCharset::kCp437;
  } else if (word == "utf-8" || word == "utf8") {
    choice.forced = CallerCharset::kUtf8;
  } else if (word != "auto") {
    choice.error = choice.setting + ": expected auto, cp437 or utf-8; found out by the ANSI test";
  }
  return choice;
}

}  // namespace tarvo
