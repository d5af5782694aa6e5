// The texts are built from the same choices the start-up makes (the line's
// and the console's), never worked out a second time.
#include "door/run_plan.h"

#include "door/console_choice.h"
#include "door/open_line.h"
#include "dropfile/local_run.h"

namespace tarvo {
namespace {

// The ",raw" mark is added just for descriptor and stdio lines: fd 5 with raw set and the source
// DOOR_LINE gives "fd:5,raw (DOOR_LINE)". An invalid target carries its error here, the same text
// PlanRun hands back as the refusal.
std::string LineText(const LineTarget& t) {
  const std::string raw = t.raw ? ",raw" : "";
  switch (t.kind) {
    case LineKind::kClosed:
      return "none, the drop file's port 0";
    case LineKind::kDevice:
      return t.device + " (" + t.source + ")";
    case LineKind::kDescriptor:
      return "fd:" + std::to_string(t.fd) + raw + " (" + t.source + ")";
    case LineKind::kStdio:
      return "stdio" + raw + " (" + t.source + ")";
    case LineKind::kInvalid:
      return "none, " + t.error;
  }
  return {};
}

std::string ConsoleText(const ConsoleTarget& t) {
  // An empty setting still shows, as "(DOOR_CONSOLE unset)"; the invalid case drops this suffix
  // and gives the error instead.
  const std::string named = " (" + (t.setting.empty() ? "DOOR_CONSOLE unset" : t.setting) + ")";
  switch (t.kind) {
    case ConsoleKind::kNone:
      return "none" + named;
    case ConsoleKind::kControllingTerminal:
      return "tty, the door's controlling terminal" + named;
    case ConsoleKind::kDevice:
      return t.device + named;
    case ConsoleKind::kSocket:
      return "socket " + t.device + named;
    case ConsoleKind::kInvalid:
      return "none, " + t.error;
  }
  return {};
}

// An invalid setting counts as no console, so a local run is refused for it just as for none;
// plan.console still tells the two apart.
bool NamesConsole(const ConsoleTarget& t) {
  return t.kind != ConsoleKind::kNone && t.kind != ConsoleKind::kInvalid;
}

}  // namespace

std::string LocalRunRefusal(const CallerRecord& c) {
  return "the drop file says this is a local run (" + LocalRunEvidence(c) +
         ") and there is no operator's console: set DOOR_LINE=stdio for a host that runs the door "
         "on standard I/O, DOOR_LINE=fd:N for a handed socket, or DOOR_CONSOLE=tty for a local run";
}

RunPlan PlanRun(const CallerRecord& c, const EnvLookup& env) {
  RunPlan plan;
  const ConsoleTarget console = ChooseConsole(env);
  plan.console = ConsoleText(console);
  // A line named by the host outranks LocalMode: the run then goes on to ChooseLine and needs no
  // console.
  if (c.LocalMode && !HostNamesLine(env)) {
    plan.line = "none, a local run (" + LocalRunEvidence(c) + ")";
    if (!NamesConsole(console)) plan.refusal = LocalRunRefusal(c);
    return plan;
  }
  const LineTarget line = ChooseLine(CallerPort(c, env), c, env);
  plan.line = LineText(line);
  // A closed line (port 0) is no refusal; the console's state is not tested on this path either.
  if (line.kind == LineKind::kInvalid) plan.refusal = line.error;
  return plan;
}

}  // namespace tarvo
