// The door's side of the line benchmark, in a process of its own so that its
// system calls, CPU and peak memory can be told apart from the bench's: the
// real line (DOOR_LINE names it), the libc clock and the poll wait, no local
// console, a remote caller with hours left, the model of the caller's screen,
// as the program has them.
//   door_rig show FILE    waits for one byte, shows FILE
//   door_rig first FILE   the door's own way to its first screen: the screen
//                         cleared as the start leaves it, the ANSI test (its
//                         probe, then the caller's answer), FILE as the first
//                         screen (both screens cleared, the file, the prompt
//                         to go on), and the end on the caller's key
//   door_rig prompt       an input of any length until Enter
// Each sends "ready" first, once the line is open.
#include <cstdio>
#include <cstring>
#include <string>

#include "ballot/program_start.h"
#include "base/day_clock.h"
#include "base/fault.h"
#include "display/caller_screen_model.h"
#include "display/clear_screen.h"
#include "door/charset_line.h"
#include "door/door_input.h"
#include "door/show_file.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_inherited_fds.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "host/posix_signals.h"

namespace {

int Run(int argc, char** argv) {
  using namespace tarvo;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool show = argc == 3 && (mode == "show" || mode == "first");
  if (!show && !(argc == 2 && mode == "prompt")) {
    std::fprintf(stderr, "usage: door_rig show FILE | door_rig first FILE | door_rig prompt\n");
    return 2;
  }
  CallerRecord caller;
  PosixLine line(caller);
  CharsetLine callerLine(line, caller);  // as the door has it
  PosixConsole console;
  SystemClock clock;
  PollInputWait wait(line, console);
  Session s(caller, callerLine, console, clock, wait);
  CallerScreenModel callerScreen;  // kept as the program keeps it
  s.callerScreen = &callerScreen;
  caller.AnsiDetected = true;
  caller.ColorMode = true;
  caller.LocalDisplay = false;
  caller.MinutesRemaining = caller.MinutesLeft = 600;
  s.keyboardTimeout = 3600;
  caller.DoorStartMinute = caller.LogonMinute = ClockMinute(clock);
  line.Open(1, 0, 8, 0, 0, 2);
  s.portOpened = s.carrierEventArmed = true;
  line.Send("ready");
  if (!show) {
    DoorInput(s, {.fg = 10});
    return 0;
  }
  if (mode == "first") {
    ClearScreen(s, 0);
    TestCallerThenShowFirstScreen(s, argv[2]);
    return 0;
  }
  while (!line.CarrierLost() && !line.Available()) wait.Wait(1000);
  line.Read();
  std::string name = argv[2];
  ShowFile(s, name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) try {
  tarvo::NoteInheritedDescriptors();
  tarvo::InstallSignals();
  return Run(argc, argv);
} catch (const tarvo::Fault& fault) {
  std::fprintf(stderr, "door_rig: fault %d: %s\n", fault.number(), fault.detail().c_str());
  return 1;
} catch (const tarvo::ProgramEnd&) {
  return 0;  // the caller hung up
}
