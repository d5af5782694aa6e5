// The fixture's caller, console and clock, and the helpers that read what
// each side was sent.
#include "door/input_fixture.h"

#include <ostream>

namespace tarvo {

// A failing check prints the reason the input ended and its text in quotes, such as: line "abc".
void PrintTo(const InputResult& result, std::ostream* os) {
  // Indexed by the numeric value of InputEnd, so the entries must keep the enum's order and grow
  // with it.
  constexpr const char* kEnds[] = {"line",        "time limit",   "cursor up", "cursor down",
                                   "cursor left", "cursor right", "chat ended"};
  *os << kEnds[static_cast<int>(result.end)] << " \"" << result.text << '"';
}

}  // namespace tarvo

namespace tarvo::testing {

// The search resumes one character after each hit, so "aa" is found twice in "aaa".
int Count(std::string_view haystack, std::string_view needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// Only newlines may be in the dump; a single space in it would already count as something shown.
bool IsBlank(const VtermScreen& screen) {
  return screen.Dump().find_first_not_of('\n') == std::string::npos;
}

InputTest::InputTest() {
  c.AnsiDetected = true;
  c.ColorMode = true;
  c.LocalDisplay = true;
  c.DropFileKind = kChainTxt;  // writes nothing back
  c.ProgramTitle = "Tarvo";
  c.BbsName = "My BBS";
  c.UserName = "JOHN SMITH";
  c.SysopNextFlag = " ";
  c.MinutesRemaining = 60;
  c.DoorStartMinute = 600;
  c.LogonMinute = 600;
  c.MinutesLeft = 60;
  s.keyboardTimeout = 240;
  fake.line.Open(1, 0, 8, 0, 0, 2);
  fake.clock.SetTimeOfDay(10, 0, 1);
  // 10:00:01 in seconds since midnight: 10 * 3600 + 1.
  s.lastKeyTime = 36001;  // as the door's start leaves it
  // The index moves on before the step runs, so a step that itself leads to another wait gets the
  // next step, not itself again.
  fake.wait.onWait = [this] {
    if (next_ < steps_.size()) steps_[next_++]();
  };
}

void InputTest::AtWaits(std::vector<std::function<void()>> steps) {
  steps_ = std::move(steps);
  next_ = 0;
}

// Replays everything sent so far into a new emulator, so the result is a snapshot that later
// output does not change.
std::unique_ptr<VtermScreen> InputTest::CallerScreen() const {
  auto screen = std::make_unique<VtermScreen>(24, 80);
  screen->Feed(fake.line.sent);
  return screen;
}

std::unique_ptr<VtermScreen> InputTest::OperatorScreen() const {
  auto screen = std::make_unique<VtermScreen>(25, 80);
  screen->Feed(fake.console.output);
  return screen;
}

int InputTest::CallerLineEnds() const { return Count(fake.line.sent, "\r\n"); }

}  // namespace tarvo::testing
