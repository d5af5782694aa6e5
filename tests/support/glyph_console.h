// A test console that shows the PC character set as the real console does
// (as UTF-8), so that the rendered operator bars show their arrows.
#pragma once

#include <string>
#include <string_view>

#include "display/ansi_console.h"

namespace tarvo::testing {

class GlyphConsole : public AnsiConsole {
 public:
  GlyphConsole() : AnsiConsole(true) {}
  bool Present() const override { return true; }
  std::string PollKey() override { return {}; }
  bool RunShell() override { return false; }

  std::string output;

 protected:
  void Emit(std::string_view bytes) override { output.append(bytes); }
};

}  // namespace tarvo::testing
