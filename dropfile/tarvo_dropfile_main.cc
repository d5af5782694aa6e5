// tarvo-dropfile: reads a drop file exactly as the door does and prints every
// field of the caller record that the reader set, so a sysop can check that a
// BBS's drop file is understood before putting the door on line. With
// --rewrite it then writes the file back as the door would at its exit now.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "display/ansi_console.h"
#include "display/display.h"
#include "display/posix_clock.h"
#include "display/timing.h"
#include "door/input_wait.h"
#include "door/line.h"
#include "door/session.h"
#include "dropfile/fault.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "dropfile/record_fields.h"
#include "dropfile/text.h"

namespace tarvo {
namespace {

// The operator's messages (a reader's refusal, the configuration error) go
// to standard error.
class StderrConsole : public AnsiConsole {
 public:
  StderrConsole() : AnsiConsole(false) {}
  bool Present() const override { return true; }
  std::string PollKey() override { return {}; }
  bool RunShell() override { return false; }

 protected:
  void Emit(std::string_view bytes) override { std::cerr.write(bytes.data(), bytes.size()); }
};

// No caller: the inspector never opens a line.
class NoLine : public Line {
 public:
  void Open(int, int, int, int, long, int) override {}
  void Close() override {}
  void Flush() override {}
  bool Available() override { return false; }
  unsigned char Read() override { return 0; }
  void Send(std::string_view) override {}
  bool CarrierLost() override { return false; }
  bool TakeCarrierEvent() override { return false; }
  void Drain(int64_t) override {}
  void Linger(int64_t) override {}
};

class SleepingWait : public InputWait {
 public:
  explicit SleepingWait(Clock& clock) : clock_(clock) {}
  void Wait(int timeoutMs) override { clock_.SleepMs(timeoutMs); }

 private:
  Clock& clock_;
};

void PrintSetFields(const CallerRecord& c) {
  const CallerRecord defaults;
  for (const NamedRecordField& entry : CallerRecordFields()) {
    std::string value = RecordFieldText(c, entry.field);
    if (value != RecordFieldText(defaults, entry.field)) {
      std::cout << entry.name << ": " << value << '\n';
    }
  }
  std::cout.flush();
}

// The time figures as the door's exit would find them, the door started now.
void WriteBack(Session& s) {
  s.caller.DoorStartMinute = ClockMinute(s.clock);
  s.caller.TimeAdjust = 0;
  UpdateTimeLeft(s);
  PutSys(s);
}

int Inspect(const std::string& path, bool rewrite) {
  StderrConsole console;
  SystemClock clock;
  NoLine line;
  SleepingWait wait(clock);
  CallerRecord caller;
  Session s(caller, line, console, clock, wait);
  caller.DropFileOpenPath = Trim(path);
  caller.DropFilePath = UpperCase(caller.DropFileOpenPath);
  try {
    GetSys(s);
    PrintSetFields(caller);
    if (rewrite) WriteBack(s);
    return 0;
  } catch (const ProgramEnd&) {
    return 1;  // the reader or the configuration check has told the operator why
  } catch (const Fault& fault) {
    std::cerr << ErrorText(fault.number()) << " (error " << fault.number() << " in line "
              << fault.location() << ")";
    if (!fault.detail().empty()) std::cerr << ": " << fault.detail();
    std::cerr << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  bool rewrite = argc == 3 && std::string_view(argv[1]) == "--rewrite";
  if (argc != 2 + (rewrite ? 1 : 0) || std::string_view(argv[argc - 1]).starts_with("-")) {
    std::cerr << "usage: tarvo-dropfile [--rewrite] PATH\n";
    return 2;
  }
  return tarvo::Inspect(argv[argc - 1], rewrite);
}
