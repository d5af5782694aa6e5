// The steps run in the order the BBS's caller meets them, each one able to
// end the run before the next begins, so a refused run has opened and
// drawn nothing it need not have.
#include "door/door_start.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "base/day_clock.h"
#include "base/fault.h"
#include "base/text.h"
#include "display/clear_screen.h"
#include "display/fixed_wait.h"
#include "display/status_line.h"
#include "display/time_left.h"
#include "door/charset_choice.h"
#include "door/check_time.h"
#include "door/command_line.h"
#include "door/configuration.h"
#include "door/dos_check.h"
#include "door/error_report.h"
#include "door/getsys.h"
#include "door/line_choice.h"
#include "door/open_line.h"
#include "door/run_plan.h"
#include "door/start_message.h"
#include "session/send_batch.h"

namespace tarvo {
namespace {

// Told with the usage, for a sysop who tried the door from a shell.
[[noreturn]] void RefuseMissingConfiguration(Session& s) {
  AlsoTellStandardError(s,
                        "No Configuration file has been specified!\n" + std::string(UsageText()));
  s.console.ClearScreen();
  s.console.Bell();
  s.console.MoveCursor(20, 20);
  s.console.Write("No Configuration file has been specified!\r\n");
  PauseSeconds(s, 3);
  throw ProgramEnd{EndReason::kStartRefused};
}

void CheckDosVersion(Session& s) { RequireDosMajor(s, DosVersion(s.kernelRelease).major); }

void StartBookkeeping(Session& s) {
  CallerRecord& c = s.caller;
  c.TimeAdjust = 0;
  c.DoorStartMinute = ClockMinute(s.clock);
  s.lastKeyTime = SecondsOfDay(s.clock);
}

constexpr int16_t kLocalRunStep = 8;

// A local run is the operator's alone, and nobody could type without a
// console. Under a host that runs the door on standard input and output with
// a drop file that reads as local, the door's own terminal is the caller's:
// refused at once, before anything is drawn, with the way to fix it.
[[noreturn]] void RefuseLocalRunWithoutConsole(Session& s) {
  const std::string why = LocalRunRefusal(s.caller);
  LogFault(s.clock, kDeviceUnavailable, kLocalRunStep, why);
  *s.errors << "tarvo: " << why << std::endl;
  throw ProgramEnd{EndReason::kStartRefused};
}

// With the console on a socket the run goes on (the sysop may be about to
// attach), but a host that forgot DOOR_LINE is told at once, not left to a
// caller staring at a blank screen.
void WarnOfLocalRunOnSocket(Session& s) {
  const std::string why = LocalRunWarning(s.caller);
  if (why.empty()) return;
  LogFault(s.clock, kDeviceUnavailable, kLocalRunStep, why);
  *s.errors << "tarvo: " << why << std::endl;
}

// A host with no local screen finds why the line is unusable on standard
// error as well as in the report.
void OpenLineAndArm(Session& s) {
  try {
    OpenCallerLine(s);
  } catch (const Fault& fault) {
    if (std::ostream* errors = s.ErrorsApartFromCaller()) {
      *errors << "tarvo: " << Printable(fault.detail()) << std::endl;
    }
    throw;
  }
  s.portOpened = true;
  s.carrierEventArmed = true;
}

constexpr int64_t kAnswerWindowMs = 2000;

enum class Answer { kNone, kBracket, kComplete };

// What the terminal said: whether it answered, and the column of its report
// (0 when the report gave none).
struct Report {
  Answer answer = Answer::kNone;
  int column = 0;
};

// The column of a report's parameters ("24;2"), 0 when there is none.
int ReportColumn(std::string_view parameters) {
  const size_t semicolon = parameters.find(';');
  if (semicolon == std::string_view::npos) return 0;
  const std::string_view digits = parameters.substr(semicolon + 1);
  if (digits.empty() || digits.size() > 3 || !AllDigits(digits)) return 0;
  int column = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), column);
  return column;
}

// Reads what the terminal sends for up to the window. A "[" among it makes
// the answer; the wait ends early once the report after it has ended at its
// final byte (the first that is no parameter or intermediate byte), so that
// the caller sees the first screen at once and none of the report is read
// later as typing. A terminal that sends no "[" is waited for the whole window.
// A hang-up ends the call at once; a carrier drop on a serial line wakes no
// wait, so the carrier is looked at every slice.
Report AwaitAnswer(Session& s) {
  const int64_t end = s.clock.SteadyMs() + kAnswerWindowMs;
  Report report;
  std::string parameters;
  for (;;) {
    while (s.line.Available()) {
      const unsigned char b = s.line.Read();
      if (report.answer == Answer::kNone) {
        if (b == '[') report.answer = Answer::kBracket;
      } else if (b < 0x20 || b > 0x3f) {
        report.answer = Answer::kComplete;
        if (b == 'R') report.column = ReportColumn(parameters);
        return report;
      } else if (parameters.size() < 16) {
        parameters.push_back(static_cast<char>(b));
      }
    }
    if (s.line.CarrierLost()) CarrierLost(s);
    const int64_t left = end - s.clock.SteadyMs();
    if (left <= 0) return report;
    s.wait.WaitForLine(static_cast<int>(std::min(left, kWaitSliceMs)));
  }
}

// The probe: U+2500, one column wide in UTF-8, three PC glyphs to an 8-bit
// terminal (or through a host that translates the door's bytes), drawn from
// column 1 of the cleared line just before the request.
constexpr std::string_view kProbe = "\r\xE2\x94\x80\x1b[6n";
constexpr int kColumnAfterUtf8Probe = 2;
// The probe wiped again, before the caller sees anything else.
constexpr std::string_view kWipe = "\r\x1b[K";

// The status bar drawn at the start named the character set the record
// begins with; it shows the one found out.
void SetCharset(Session& s, CallerCharset charset) {
  const bool changed = s.caller.Charset != charset;
  s.caller.Charset = charset;
  if (changed && s.caller.LocalDisplay && !s.helpShown) StatusLine(s, StatusBar::kWhole);
}

// A DOOR_CHARSET the door does not know is told to the sysop; the test decides.
void TellUnknownCharset(Session& s, const std::string& error) {
  constexpr int16_t kCharsetStep = 1;
  LogFault(s.clock, kBadFileName, kCharsetStep, error);
  if (std::ostream* errors = s.ErrorsApartFromCaller()) *errors << "tarvo: " << error << std::endl;
}

}  // namespace

void DoorStart(Session& s) {
  CheckDosVersion(s);
  StartBookkeeping(s);
  s.irqNumber = IrqFromCommandLine(s.commandLine);
  const std::string configPath = ConfigurationPath(s.commandLine);
  if (configPath.empty()) RefuseMissingConfiguration(s);
  ReadConfiguration(s, configPath);
  GetSys(s);
  s.dropFileRead = true;
  s.console.OpenForNode(s.caller.NodeNumber);
  DecideLocalMode(s.caller);
  if (s.caller.LocalMode && !s.console.Present()) RefuseLocalRunWithoutConsole(s);
  WarnOfLocalRunOnSocket(s);
  if (!s.caller.LocalMode) OpenLineAndArm(s);
  ClearScreen(s, 0);
  // With the display on, ClearScreen's status line has brought the time
  // figures up to date already.
  if (!s.caller.LocalDisplay) UpdateTimeLeft(s);
}

void DetectAnsi(Session& s, const std::function<ProbeWipe()>& meanwhile) {
  CallerRecord& c = s.caller;
  if (c.LocalMode) {
    if (meanwhile) meanwhile();
    c.AnsiDetected = true;
    SetCharset(s, s.console.ShowsPcGlyphs() ? CallerCharset::kUtf8 : CallerCharset::kCp437);
    return;
  }
  const CharsetChoice choice = ChooseCharset();
  if (!choice.error.empty()) TellUnknownCharset(s, choice.error);
  s.line.Flush();
  if (choice.forced) {
    s.line.Send(" ");
    s.line.Send("\x1b[6n");
  } else {
    s.line.Send(kProbe);
  }
  const ProbeWipe wipe = meanwhile ? meanwhile() : ProbeWipe::kWipe;
  const Report report = AwaitAnswer(s);
  if (report.answer != Answer::kNone) {
    c.AnsiDetected = true;
    s.line.Flush();
    // With the screen that follows, when a batch holds it.
    if (!choice.forced && wipe == ProbeWipe::kWipe) SendOrHold(s, kWipe);
  }
  const bool movedOneColumn = report.column == kColumnAfterUtf8Probe;
  SetCharset(s,
             choice.forced.value_or(movedOneColumn ? CallerCharset::kUtf8 : CallerCharset::kCp437));
}

}  // namespace tarvo
