// The texts are built from the same choices the start-up makes (the line's
// and the console's), never worked out a second time.
#include "door/run_plan.h"

#include <vector>

#include "console/node_socket_path.h"
#include "door/charset_choice.h"
#include "door/console_choice.h"
#include "door/open_line.h"
#include "dropfile/local_run.h"

namespace tarvo {
namespace {

// The descriptors the line would be, when the program must have been
// started with them.
std::vector<int> HandedDescriptors(const LineTarget& t) {
  if (t.kind == LineKind::kDescriptor) return {t.fd};
  // Standard input and output are both needed, since the line reads from one and writes to the
  // other.
  if (t.kind == LineKind::kStdio) return {0, 1};
  return {};
}

// A device's text has no raw suffix: ParseValue keeps the whole value as the path, so any ",raw"
// is already in it. DOOR_LINE=fd:5,raw comes out as "fd:5,raw (DOOR_LINE)".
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

// Why the door would find no console in the target, as the door says it;
// "" when it would find one.
std::string ConsoleProblem(const ConsoleTarget& t, const CallerRecord& c,
                           const SocketPathCheck& socketProblem) {
  // Only a socket is looked at here, and an empty check counts as no problem found.
  if (t.kind != ConsoleKind::kSocket || !socketProblem) return {};
  const std::string path = NodeSocketPath(t.device, c.NodeNumber);
  const std::string problem = socketProblem(path);
  return problem.empty() ? problem : path + ": " + problem;
}

// A problem outranks the kind, so a console that was named but cannot be used still reads "none",
// with the setting that named it after the reason.
std::string ConsoleText(const ConsoleTarget& t, const std::string& problem) {
  const std::string named = " (" + (t.setting.empty() ? "DOOR_CONSOLE unset" : t.setting) + ")";
  if (!problem.empty()) return "none, " + problem + named;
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

std::string CharsetText(const CharsetChoice& c) {
  if (!c.error.empty()) return c.error;
  if (c.forced)
    return (*c.forced == CallerCharset::kUtf8 ? "utf-8 (" : "cp437 (") + c.setting + ")";
  return "found out by the ANSI test (" + (c.setting.empty() ? "DOOR_CHARSET unset" : c.setting) +
         ")";
}

// An invalid setting counts as no console, the same as none at all.
bool NamesConsole(const ConsoleTarget& t) {
  return t.kind != ConsoleKind::kNone && t.kind != ConsoleKind::kInvalid;
}

}  // namespace

std::string LocalRunRefusal(const CallerRecord& c) {
  return "the drop file says this is a local run (" + LocalRunEvidence(c) +
         ") and there is no operator's console: set DOOR_LINE=stdio for a host that runs the door "
         "on standard I/O, DOOR_LINE=fd:N for a handed socket, or DOOR_CONSOLE=tty for a local run";
}

// Does not look at whether the socket can be used; PlanRun asks for the warning only once it has
// found no reason to refuse.
std::string LocalRunWarning(const CallerRecord& c, const EnvLookup& env) {
  if (!c.LocalMode || HostNamesLine(env) || ChooseConsole(env).kind != ConsoleKind::kSocket) {
    return {};
  }
  return "the drop file says this is a local run (" + LocalRunEvidence(c) +
         ") and its only console is a socket: no caller is served, the run waits for an operator "
         "to attach with tarvo-console; set DOOR_LINE=stdio for a host that runs the door on "
         "standard I/O or DOOR_LINE=fd:N for a handed socket";
}

// Only ever clears the flag. PlanRun makes the same DOOR_LINE test itself, so its answer is the
// same before or after this call.
void DecideLocalMode(CallerRecord& c, const EnvLookup& env) {
  if (HostNamesLine(env)) c.LocalMode = false;
}

RunPlan PlanRun(const CallerRecord& c, const EnvLookup& env, const SocketPathCheck& socketProblem,
                const HostLooks& looks) {
  RunPlan plan;
  const ConsoleTarget console = ChooseConsole(env);
  const bool terminal =
      console.kind == ConsoleKind::kControllingTerminal || console.kind == ConsoleKind::kDevice;
  // ConsoleProblem gives "" for a missing or invalid console too, which is why the refusal below
  // also asks NamesConsole.
  const std::string consoleProblem =
      terminal ? looks.consoleProblem(console) : ConsoleProblem(console, c, socketProblem);
  plan.console = ConsoleText(console, consoleProblem);
  // A local run returns before ChooseLine, so a bad line setting cannot refuse it. Past this
  // branch a console problem is only shown in the plan and refuses nothing.
  if (c.LocalMode && !HostNamesLine(env)) {
    plan.line = "none, a local run (" + LocalRunEvidence(c) + ")";
    plan.charset = "the console's, UTF-8 when its locale is (a local run)";
    if (!NamesConsole(console) || !consoleProblem.empty()) plan.refusal = LocalRunRefusal(c);
    if (plan.refusal.empty()) plan.warning = LocalRunWarning(c, env);
    return plan;
  }
  plan.charset = CharsetText(ChooseCharset(env));
  // CallerPort must come first: with ComPort 0 and DOOR_LINE=stdio it gives 1, while ChooseLine
  // given 0 would return a closed line without reading DOOR_LINE.
  const LineTarget line = ChooseLine(CallerPort(c, env), c, env);
  plan.line = LineText(line);
  if (line.kind == LineKind::kInvalid) plan.refusal = line.error;
  for (const int fd : HandedDescriptors(line)) {
    // The first refusal stands: with descriptors 0 and 1 both missing, only 0 is named.
    if (plan.refusal.empty() && !looks.handed(fd))
      plan.refusal = DescriptorNotHanded(line.source, fd);
  }
  return plan;
}

}  // namespace tarvo
