// The program: the host's console, line, clock and wait around one door run.
// The console is made before the line and so destroyed after it: when both
// are on one terminal, the settings found before the door are the ones left.
#include <string>

#include "ballot/menu.h"
#include "display/display.h"
#include "display/posix_clock.h"
#include "display/posix_console.h"
#include "door/posix_inherited_fds.h"
#include "door/posix_input_wait.h"
#include "door/posix_line.h"
#include "door/posix_signals.h"
#include "door/program_end.h"
#include "door/session.h"
#include "dropfile/caller_record.h"
#include "dropfile/fault.h"

namespace {

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the door opens anything of its own.
  tarvo::NoteInheritedDescriptors();
  tarvo::InstallSignals();
  tarvo::SystemClock clock;
  // A console given up is a line in SORREL.ERR besides standard error.
  const auto logRefusal = [&clock](const std::string& why) {
    constexpr int16_t kConsoleStep = 0;
    tarvo::LogFault(clock, tarvo::kDeviceUnavailable, kConsoleStep, why);
  };
  tarvo::PosixConsole console = tarvo::PosixConsole::FromEnvironment(logRefusal);
  tarvo::CallerRecord caller;
  tarvo::PosixLine line(caller,
                        [&console](int in, int out) { console.RefuseIfSameTerminal(in, out); });
  tarvo::PollInputWait wait(line, console);
  tarvo::Session s(caller, line, console, clock, wait);
  s.commandLine = JoinArguments(argc, argv);
  return tarvo::RunToProgramEnd(s, [&] { tarvo::RunTarvo(s); });
}
