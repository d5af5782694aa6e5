// The program: the host's console, line, clock and wait around one door run.
// The console is made before the line and so destroyed after it: when both
// are on one terminal, the settings found before the door are the ones left.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "ballot/program_start.h"
#include "base/fault.h"
#include "display/caller_screen_model.h"
#include "display/pc_utf8.h"
#include "display/time_left.h"
#include "door/charset_line.h"
#include "door/command_line.h"
#include "door/console_choice.h"
#include "door/error_report.h"
#include "door/program_end.h"
#include "dropfile/caller_record.h"
#include "host/posix_clock.h"
#include "host/posix_console.h"
#include "host/posix_inherited_fds.h"
#include "host/posix_input_wait.h"
#include "host/posix_kernel_release.h"
#include "host/posix_line.h"
#include "host/posix_signals.h"
#include "host/posix_socket_console.h"
#include "session/session.h"

namespace {

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// What tarvo-console --list shows of this node.
tarvo::NodeStatus StatusOf(tarvo::Session& s) {
  tarvo::UpdateTimeLeft(s);
  const tarvo::CallerRecord& c = s.caller;
  return {c.NodeNumber, c.UserName, c.MinutesLeft,
          s.inChat          ? "chat"
          : s.doing.empty() ? "starting"
                            : s.doing,
          std::string(tarvo::CharsetName(c.Charset))};
}

// DOOR_LINE names the caller's line before the drop file is read: a console
// on that terminal is given up before the door draws anything on it (a
// start-up refusal included), not only once the line opens.
void GiveUpTheHostsLine(tarvo::PosixConsole& terminal) {
  if (!tarvo::HostNamesLine()) return;
  const tarvo::LineTarget line = tarvo::ChooseLine(1, tarvo::CallerRecord{});
  if (line.kind == tarvo::LineKind::kStdio) {
    terminal.RefuseIfSameTerminal(STDIN_FILENO, STDOUT_FILENO);
  } else if (line.kind == tarvo::LineKind::kDescriptor) {
    terminal.RefuseIfSameTerminal(line.fd, line.fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A sysop's question is answered before anything is opened, logged or read.
  switch (tarvo::WhatCommandLineAsks(JoinArguments(argc, argv))) {
    case tarvo::CommandLineAsks::kUsage:
      std::cout << tarvo::UsageText() << std::flush;
      return 0;
    case tarvo::CommandLineAsks::kVersion:
      std::cout << "tarvo " TARVO_VERSION "\n" << std::flush;
      return 0;
    case tarvo::CommandLineAsks::kRun:
      break;
  }
  // Before the door opens anything of its own.
  tarvo::NoteInheritedDescriptors();
  tarvo::InstallSignals();
  tarvo::SystemClock clock;
  // A console given up is a line in SORREL.ERR besides standard error.
  const auto logRefusal = [&clock](const std::string& why) {
    constexpr int16_t kConsoleStep = 0;
    tarvo::LogFault(clock, tarvo::kDeviceUnavailable, kConsoleStep, why);
  };
  // A terminal, or none when the console is a socket.
  tarvo::PosixConsole terminal = tarvo::PosixConsole::FromEnvironment(logRefusal);
  GiveUpTheHostsLine(terminal);
  std::optional<tarvo::SocketConsole> socket;
  if (const tarvo::ConsoleTarget target = tarvo::ChooseConsole();
      target.kind == tarvo::ConsoleKind::kSocket) {
    socket.emplace(target.device, target.setting, logRefusal);
  }
  tarvo::Console& console = socket ? static_cast<tarvo::Console&>(*socket) : terminal;
  tarvo::CallerRecord caller;
  tarvo::Session* session = nullptr;
  tarvo::PosixLine line(caller, [&terminal, &session](int in, int out) {
    terminal.RefuseIfSameTerminal(in, out);
    if (tarvo::SameEndpoint(STDERR_FILENO, in) || tarvo::SameEndpoint(STDERR_FILENO, out)) {
      session->errorsReachCaller = true;
    }
  });
  line.TendWhileWaiting(console);
  tarvo::PollInputWait wait(line, console);
  tarvo::CharsetLine callerLine(line, caller);
  tarvo::Session s(caller, callerLine, console, clock, wait);
  tarvo::CallerScreenModel callerScreen;
  s.callerScreen = &callerScreen;
  // Shared with standard input or output, standard error may be the caller's
  // before the line is open; once it is, the line's own descriptors tell.
  s.errorsReachCaller = tarvo::SameEndpoint(STDERR_FILENO, STDIN_FILENO) ||
                        tarvo::SameEndpoint(STDERR_FILENO, STDOUT_FILENO);
  session = &s;
  s.commandLine = JoinArguments(argc, argv);
  s.kernelRelease = tarvo::KernelRelease();
  if (socket) socket->SetStatusSource([&s] { return StatusOf(s); });
  return tarvo::RunToProgramEnd(s, [&] { tarvo::RunTarvo(s); });
}
