// tarvo-dropfile: reads a drop file exactly as the door does and prints every
// field of the caller record that the reader set, defaults included, then
// what the door would do with it in this environment (the line, the console,
// a refusal), so a sysop can check that a BBS's drop file is understood
// before putting the door on line; the exit code is non-zero whenever the
// door would not run. With --rewrite it then writes the file
// back as the door would at its exit now. Nothing of the file reaches the
// terminal as a control: texts are printed with such bytes as \xNN, the
// binary PCBoard records in hex.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/day_clock.h"
#include "base/fault.h"
#include "base/text.h"
#include "display/ansi_console.h"
#include "display/time_left.h"
#include "door/error_report.h"
#include "door/getsys.h"
#include "door/putsys.h"
#include "door/run_plan.h"
#include "dropfile/record_fields.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_console_socket.h"
#include "host/posix_inherited_fds.h"
#include "seams/input_wait.h"
#include "seams/line.h"
#include "session/session.h"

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
  std::string Name() const override { return {}; }
};

class SleepingWait : public InputWait {
 public:
  explicit SleepingWait(Clock& clock) : clock_(clock) {}
  void Wait(int timeoutMs) override { clock_.SleepMs(timeoutMs); }

 private:
  Clock& clock_;
};

// Every field holding a value no reader writes ("\x01" texts, odd numbers,
// flipped flags): a field that reads the same from the file into this record
// as into a fresh one is a field the reader set.
CallerRecord Marked(const CallerRecord& start) {
  CallerRecord c = start;
  for (const NamedRecordField& entry : CallerRecordFields()) {
    std::visit(
        [](auto field) {
          auto& value = *field;
          using Value = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            value = "\x01";
          } else if constexpr (std::is_same_v<Value, bool>) {
            value = !value;
          } else {
            value = static_cast<Value>(value + 12345);
          }
        },
        entry.in(c));
  }
  c.DropFilePath = start.DropFilePath;
  c.DropFileOpenPath = start.DropFileOpenPath;
  return c;
}

bool IsBinaryRecord(std::string_view name) {
  return name == "PcboardSysBytes" || name == "UsersSysBytes";
}

std::string Hex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// A field as the sysop reads it: the kind by name beside its number.
std::string FieldText(const CallerRecord& c, const NamedRecordField& entry) {
  const std::string value = RecordFieldText(c, entry);
  if (IsBinaryRecord(entry.name)) return Hex(value);
  if (entry.name == std::string_view("DropFileKind")) {
    return value + " (" + DropFileKindName(c.DropFileKind) + ")";
  }
  return Printable(value);
}

// The fields the reader set (read over marks), and those it derived from
// them (different from a fresh record's). The upper-cased copy of the path
// that the kind is told by is left out: the path shows as given.
void PrintFields(const CallerRecord& read, const CallerRecord& readOverMarks) {
  const CallerRecord defaults;
  for (const NamedRecordField& entry : CallerRecordFields()) {
    if (entry.name == std::string_view("DropFilePath")) continue;
    const std::string value = RecordFieldText(read, entry);
    if (value != RecordFieldText(readOverMarks, entry) &&
        value == RecordFieldText(defaults, entry)) {
      continue;
    }
    std::cout << entry.name << ": " << FieldText(read, entry) << '\n';
  }
}

// What the door would do here, asking the host what the door's start-up
// asks it; true when the door would run.
bool PrintPlan(const CallerRecord& c) {
  const HostLooks looks{.handed = InheritedDescriptor, .consoleProblem = ConsoleTerminalProblem};
  const RunPlan plan = PlanRun(c, ProcessEnv, SocketFolderProblem, looks);
  std::cout << "Line: " << plan.line << '\n'
            << "Console: " << plan.console << '\n'
            << "Charset: " << plan.charset << '\n'
            << "Refusal: " << (plan.refusal.empty() ? "none" : plan.refusal) << '\n'
            << "Warning: " << (plan.warning.empty() ? "none" : plan.warning) << '\n';
  std::cout.flush();
  return plan.refusal.empty();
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
    CallerRecord overMarks = Marked(caller);
    {
      Session marked(overMarks, line, console, clock, wait);
      GetSys(marked);
    }
    DecideLocalMode(overMarks);
    GetSys(s);
    DecideLocalMode(caller);
    PrintFields(caller, overMarks);
    // A door that would not run writes nothing back.
    if (!PrintPlan(caller)) return 1;
    if (rewrite) WriteBack(s);
    return 0;
  } catch (const ProgramEnd&) {
    // The reader or the configuration check has told the operator why; the
    // door's own list of names predates DOOR32.SYS.
    if (DropFileKindForPath(caller.DropFilePath) == kNoDropFile) {
      std::cerr << "tarvo-dropfile: the door reads " << DropFileKindNames() << '\n';
    }
    return 1;
  } catch (const Fault& fault) {
    std::cerr << ErrorText(fault.number()) << " (error " << fault.number() << " in line "
              << fault.location() << ")";
    if (!fault.detail().empty()) std::cerr << ": " << Printable(fault.detail());
    std::cerr << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  // Before anything is opened: the descriptors a host would hand the door.
  tarvo::NoteInheritedDescriptors();
  bool rewrite = argc == 3 && std::string_view(argv[1]) == "--rewrite";
  if (argc != 2 + (rewrite ? 1 : 0) || std::string_view(argv[argc - 1]).starts_with("-")) {
    std::cerr << "usage: tarvo-dropfile [--rewrite] PATH\n";
    return 2;
  }
  return tarvo::Inspect(argv[argc - 1], rewrite);
}
