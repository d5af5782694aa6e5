// The door's side of the line benchmark, in a process of its own so that its
// system calls, CPU and peak memory can be told apart from the bench's: the
// real line (DOOR_LINE names it), the libc clock and the poll wait, no local
// console, a remote caller with hours left, as the program has them.
//   door_rig show FILE REPORT   waits for one byte, shows FILE, writes its CPU
//                               microseconds for the show to REPORT
//   door_rig prompt             an input of any length until Enter
// Either sends "ready" first, once the line is open.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/day_clock.h"
#include "base/fault.h"
#include "door/door_input.h"
#include "door/show_file.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_inherited_fds.h"
#include "host/posix_input_wait.h"
#include "host/posix_line.h"
#include "host/posix_signals.h"

namespace {

long long CpuMicroseconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec +
         u.ru_stime.tv_usec;
}

int Run(int argc, char** argv) {
  using namespace tarvo;
  const bool show = argc == 4 && std::strcmp(argv[1], "show") == 0;
  if (!show && !(argc == 2 && std::strcmp(argv[1], "prompt") == 0)) {
    std::fprintf(stderr, "usage: door_rig show FILE REPORT | door_rig prompt\n");
    return 2;
  }
  CallerRecord caller;
  PosixLine line(caller);
  PosixConsole console;
  SystemClock clock;
  PollInputWait wait(line, console);
  Session s(caller, line, console, clock, wait);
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
  while (!line.CarrierLost() && !line.Available()) wait.Wait(1000);
  line.Read();
  std::string name = argv[2];
  const long long before = CpuMicroseconds();
  ShowFile(s, name);
  const long long used = CpuMicroseconds() - before;
  std::FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 1;
  std::fprintf(report, "%lld\n", used);
  return std::fclose(report) == 0 ? 0 : 1;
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
