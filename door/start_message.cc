// Start-up messages for a door nobody watches: standard error is the host's
// log or the sysop's shell, so each line is spelt out (a path may hold any
// byte) and the whole is written at once.
#include "door/start_message.h"

#include <ostream>
#include <string>

#include "base/text.h"

namespace tarvo {

void AlsoTellStandardError(Session& s, std::string_view message) {
  if (s.dropFileRead || s.console.ShowsNow()) return;
  std::ostream* errors = s.ErrorsApartFromCaller();
  if (errors == nullptr) return;
  if (message.ends_with('\n')) message.remove_suffix(1);
  std::string told = "tarvo: ";
  for (size_t start = 0;;) {
    const size_t end = message.find('\n', start);
    told += Printable(message.substr(start, end - start)) + "\n";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  *errors << told << std::flush;
}

}  // namespace tarvo
