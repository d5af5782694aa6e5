// The call plays every side at once from one loop: each turn it types a
// piece of the caller's or the operator's stream, moves a console client,
// and pumps every terminal, so nothing it drives waits on another. The
// checks after the call fail through the harness's own failure reports.
#include "soak/soak_call.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "base/text.h"
#include "e2e/console_client.h"
#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "soak/soak_streams.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/pty_pair.h"

namespace tarvo::soak {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ConsoleClient;
using testing::DoorProcess;
using testing::DoorRun;

// A hang-up or a signal ends the door within this; past it the call waits on
// to tell a late end from a door that never ends.
constexpr milliseconds kGoneWithin{1000};
constexpr milliseconds kGoneAtLast{15000};
// Most of the caller's input that waits unread in the soak's own buffer.
constexpr size_t kMostBacklog = 16 * 1024;

bool OnStdio(LineKind line) { return line == LineKind::kStdioPty || line == LineKind::kStdioPipes; }

// A console client and what the soak has done to it.
struct Client {
  std::unique_ptr<ConsoleClient> client;
  bool hungUp = false;
  Clock::time_point stalledUntil{};
};

class Call {
 public:
  Call(const Plan& plan, std::string ballotDir, std::string callDir)
      : plan_(plan),
        random_(plan.seed * 0x9e3779b97f4a7c15ULL + 1),
        ballotDir_(std::move(ballotDir)),
        callDir_(std::move(callDir)),
        nodeDir_(callDir_ + "/node"),
        socketDir_(callDir_ + "/sockets") {}

  CallResult Run();

 private:
  DoorRun Prepare();
  void Step();
  // What the console is typed goes through here.
  void TypeOperator(const std::string& keys);
  void ClientEvent();
  void ListNodes();
  void MakeEnding();
  void Flush();
  // Pumps the door and every client for d, or until the door has ended.
  void Pause(milliseconds d);
  bool Ended() const { return !door_->running(); }
  // The door has set its signals up: nothing is typed and no hang-up signal
  // sent before, as a program that has not yet started would die of either.
  bool DoorStarted() { return doorStarted_ || (doorStarted_ = door_->DoorHasItsSignals()); }
  milliseconds Elapsed() const {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
  }
  bool Saw(std::string_view text) const {
    return door_->callerBytes().find(text) != std::string::npos ||
           door_->console().Dump().find(text) != std::string::npos;
  }
  std::string SocketPath() const;
  // What stood around the ending, for telling one fault from another: where
  // the caller was, the input left unread, a stalled console.
  std::string Circumstances() const;
  void CheckAfter(bool killed);
  void CheckClients();
  void CheckNoProcessLeft();

  const Plan& plan_;
  Random random_;
  std::string ballotDir_;
  std::string callDir_;
  std::string nodeDir_;
  std::string socketDir_;
  std::string dropPath_;
  std::optional<testing::SocketLine> socket_;
  std::optional<testing::TelnetCaller> telnet_;
  std::unique_ptr<DoorProcess> door_;
  std::vector<Client> clients_;
  std::string callerBacklog_;
  std::string operatorBacklog_;
  WithoutTimeGiven timeKept_;  // in a call that must use up its time
  Clock::time_point start_;
  bool doorStarted_ = false;
  Clock::time_point consoleStalledUntil_{};
  bool consoleHeld_ = false;  // the stall is output held (XOFF), not a reader gone
  bool consoleHungUp_ = false;
  size_t endBacklog_ = 0;  // the caller's bytes not yet taken when the ending came
  bool callerGone_ = false;
  bool local_ = false;     // the drop file makes it a local run: the caller is at the console
  bool lineless_ = false;  // the drop file names no port, and the door opens no line
  bool quiet_ = false;     // the idle ending: nobody types
  bool quitting_ = false;  // the caller's way out
};

DoorRun Call::Prepare() {
  fs::create_directories(nodeDir_);
  fs::create_directories(socketDir_);
  fs::permissions(socketDir_, fs::perms::owner_all);
  dropPath_ = testing::WriteFile(nodeDir_, plan_.drop.name, plan_.drop.bytes);
  testing::WriteFile(callDir_, "tarvo.cfg",
                     testing::CrLfLines({dropPath_, "The Soak BBS", "Soak", "Sysop"}));
  DoorRun run;
  run.workDir = ballotDir_;
  run.args = {callDir_ + "/tarvo.cfg"};
  // The operator's shell (F5) is the tests' stand-in, which leaves at once:
  // a real one would take the operator's random keys as commands.
  run.env.emplace_back("SHELL", TARVO_LIST_FDS_EXE);
  if (plan_.clockRate > 1)
    run.fakeTime = "@2026-01-05 10:00:00 x" + std::to_string(plan_.clockRate);
  switch (plan_.line) {
    case LineKind::kSerialPty:
      run.lineVariable = "DOOR_LINE";
      break;
    case LineKind::kDropFileSays:
    case LineKind::kLocal:
      break;
    case LineKind::kStdioPty:
    case LineKind::kStdioPipes:
      testing::GiveLine(run,
                        plan_.line == LineKind::kStdioPty ? testing::HostLine::kStdioPty
                                                          : testing::HostLine::kStdioPipes,
                        socket_, 3);
      run.env.emplace_back("DOOR_LINE", "stdio");
      break;
    case LineKind::kSocketPair:
    case LineKind::kTcp:
    case LineKind::kTcpRaw:
      testing::GiveLine(run,
                        plan_.line == LineKind::kSocketPair ? testing::HostLine::kSocketPair
                                                            : testing::HostLine::kLoopback,
                        socket_, 3);
      run.env.emplace_back("DOOR_LINE", plan_.line == LineKind::kTcpRaw ? "fd:3,raw" : "fd:3");
      break;
    case LineKind::kTelnet:
      telnet_.emplace();
      run.handedFds = {{telnet_->hostSocket(), 3}};
      run.callerFd = telnet_->terminal();
      run.env.emplace_back("DOOR_LINE", "fd:3");
      break;
  }
  switch (plan_.console) {
    case ConsoleKind::kUnset:
      run.unset.push_back("DOOR_CONSOLE");
      break;
    case ConsoleKind::kNone:
      run.env.emplace_back("DOOR_CONSOLE", "none");
      break;
    case ConsoleKind::kTty:
      if (OnStdio(plan_.line)) run.env.emplace_back("DOOR_CONSOLE", "tty");
      break;
    case ConsoleKind::kPath:
      if (OnStdio(plan_.line)) {
        run.consoleBesideStdio = true;
      } else {
        run.env.emplace_back("DOOR_CONSOLE", "/dev/tty");
      }
      break;
    case ConsoleKind::kLinePath:
      run.consoleOnLinePath = true;
      break;
    case ConsoleKind::kSocket:
      testing::GiveSocketConsole(run, socketDir_);
      break;
  }
  return run;
}

std::string Call::SocketPath() const {
  std::error_code error;
  for (fs::directory_iterator entry(socketDir_, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().extension() == ".sock") return entry->path().string();
  }
  return "";
}

// The last bytes of a stream, control bytes as \xNN.
std::string Tail(const std::string& bytes, size_t most) {
  std::string text;
  for (const char c : bytes.substr(bytes.size() > most ? bytes.size() - most : 0)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      text += std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
    }
  }
  return text;
}

std::string Call::Circumstances() const {
  std::string text = "; the caller's cursor row read \"" +
                     Trim(door_->caller().RowText(door_->caller().CursorRow())) + "\"";
  text += "; " + std::to_string(endBacklog_) + " bytes of the caller's waiting unsent";
  if (consoleStalledUntil_ != Clock::time_point{}) {
    text += consoleHeld_ ? "; the console's output held" : "; the console's terminal unread";
  }
  text += "\n  the caller was sent last: " + Tail(door_->callerBytes(), 200);
  text += "\n  the console was sent last: " + Tail(door_->consoleBytes(), 200);
  for (const Client& c : clients_) {
    if (c.stalledUntil != Clock::time_point{}) text += "; a console client stalled";
  }
  return text;
}

void Call::Pause(milliseconds d) {
  const auto until = Clock::now() + d;
  door_->WaitFor(
      [&] {
        const auto now = Clock::now();
        if (consoleStalledUntil_ != Clock::time_point{} && now >= consoleStalledUntil_) {
          if (consoleHeld_) {
            door_->HoldConsoleOutput(false);
          } else {
            door_->ReadConsoleAgain();
          }
          consoleStalledUntil_ = {};
        }
        for (Client& c : clients_) {
          if (c.stalledUntil != Clock::time_point{} && now >= c.stalledUntil) {
            c.client->StartReading();
            c.stalledUntil = {};
          }
          c.client->Pump();
        }
        return now >= until || Ended();
      },
      "the soak's pause", d + kGoneAtLast);
}

// Typed bytes go as far as the line or the terminal takes them now; the rest
// waits for a later turn, as a caller's type-ahead does.
void Call::Flush() {
  // Both terminals are cooked until the door has started: a Ctrl-C or
  // Ctrl-\ typed on one before the program could ignore it would end it by
  // its signal, as it would end any program.
  if (!DoorStarted()) return;
  if (!callerBacklog_.empty() && !callerGone_) {
    callerBacklog_.erase(0, door_->CallerTypesSome(callerBacklog_));
  }
  if (operatorBacklog_.empty()) return;
  if (plan_.console == ConsoleKind::kSocket) {
    for (Client& c : clients_) {
      if (c.hungUp) continue;
      operatorBacklog_.erase(0, c.client->TypesSome(operatorBacklog_));
      return;
    }
    operatorBacklog_.clear();  // nobody attached: the keys are lost
  } else if (!consoleHungUp_) {
    operatorBacklog_.erase(0, door_->OperatorTypesSome(operatorBacklog_));
  }
  if (operatorBacklog_.size() > kMostBacklog) operatorBacklog_.clear();
}

void Call::TypeOperator(const std::string& keys) {
  operatorBacklog_ += plan_.ending == Ending::kTimeUsedUp ? timeKept_.Pass(keys) : keys;
}

void Call::Step() {
  const int pick = Between(random_, 0, 99);
  std::string& callerSide = local_ ? operatorBacklog_ : callerBacklog_;
  if (quitting_) {
    // Enter goes on from a pause, q leaves the menu, and a screen's number
    // leaves the vote's question, which asks until it has one.
    static constexpr std::array<std::string_view, 3> kWayOut = {"\r", "q\r", "1\r"};
    callerSide += kWayOut[static_cast<size_t>(Between(random_, 0, kWayOut.size() - 1))];
    // A local caller at a socket console needs a client to type through.
    if (local_ && plan_.console == ConsoleKind::kSocket && clients_.empty() &&
        !SocketPath().empty()) {
      clients_.push_back({std::make_unique<ConsoleClient>(std::vector<std::string>{SocketPath()})});
    }
    if (Chance(random_, 10)) operatorBacklog_ += "\x1b";  // out of a chat
  } else if (pick < 45) {
    if (callerSide.size() < kMostBacklog) {
      if (local_) {
        TypeOperator(CallerChunk(random_));
      } else {
        callerBacklog_ += CallerChunk(random_);
      }
    }
  } else if (pick < 62) {
    TypeOperator(OperatorChunk(random_));
  } else if (pick < 74) {
    if (plan_.console == ConsoleKind::kSocket) ClientEvent();
  } else if (pick < 76 && !consoleHungUp_ && consoleStalledUntil_ == Clock::time_point{} &&
             (plan_.console == ConsoleKind::kTty || plan_.console == ConsoleKind::kPath)) {
    // The sysop's window stops reading, or its output is held as XOFF holds it.
    consoleHeld_ = Chance(random_, 50);
    if (consoleHeld_) {
      door_->HoldConsoleOutput(true);
    } else {
      door_->StopReadingConsole();
    }
    consoleStalledUntil_ = Clock::now() + milliseconds(Between(random_, 300, 5000));
  }
  Flush();
}

void Call::ClientEvent() {
  const int pick = Between(random_, 0, 99);
  if (pick < 35) {
    const std::string path = SocketPath();
    if (clients_.size() < 2 && !path.empty()) {
      clients_.push_back({std::make_unique<ConsoleClient>(std::vector<std::string>{path})});
    }
    return;
  }
  if (pick < 45) return ListNodes();
  if (clients_.empty()) return;
  Client& c = clients_[static_cast<size_t>(Between(random_, 0, int(clients_.size()) - 1))];
  if (pick < 60) {
    if (!c.hungUp) c.client->TypesSome("\x1d");  // Ctrl-]: detach
  } else if (pick < 80) {
    c.client->StopReading();
    c.stalledUntil = Clock::now() + milliseconds(Between(random_, 200, 6000));
  } else if (pick < 88) {
    c.client->HangUp();
    c.hungUp = true;
  } else {
    // Killed outright, as a closed window's client might be.
    clients_.erase(clients_.begin() + (&c - clients_.data()));
  }
}

// tarvo-console --list, while the node runs: every running node answers.
void Call::ListNodes() {
  const bool runningBefore = !Ended();
  ConsoleClient list({"--list", socketDir_});
  const int code = list.Exit(*door_);
  if (code < 0) return;  // the harness has said it did not end
  const bool runningAfter = !Ended();
  list.Pump();
  if (runningBefore && runningAfter &&
      list.screen().Dump().find("the door did not answer") != std::string::npos) {
    ADD_FAILURE() << "tarvo-console --list: the door did not answer while it ran\n"
                  << door_->Describe();
  }
  EXPECT_EQ(code, 0) << "tarvo-console --list\n" << list.Describe();
}

void Call::MakeEnding() {
  endBacklog_ = callerBacklog_.size();
  switch (plan_.ending) {
    case Ending::kHangUp:
      callerGone_ = true;
      if (plan_.line == LineKind::kTelnet) {
        telnet_->Quit();
      } else if (local_ &&
                 (plan_.console == ConsoleKind::kTty || plan_.console == ConsoleKind::kPath)) {
        door_->HangUpConsole();
        consoleHungUp_ = true;
      } else if (local_) {
        // A local caller at a socket console has no terminal of the door's
        // to close: the host hangs up with SIGHUP.
        door_->Signal(SIGHUP);
      } else {
        door_->HangUp();
      }
      return;
    case Ending::kSigterm:
      return door_->Signal(SIGTERM);
    case Ending::kSighup:
      return door_->Signal(SIGHUP);
    case Ending::kSigkill:
      return door_->Signal(SIGKILL);
    case Ending::kIdle:
      quiet_ = true;
      return;
    case Ending::kCallerQuits:
      quiet_ = false;
      quitting_ = true;
      // IAC SE: a telnet subnegotiation left open would take the keys.
      (local_ ? operatorBacklog_ : callerBacklog_) += "\xff\xf0";
      return;
    case Ending::kTimeUsedUp:
      return;
  }
}

CallResult Call::Run() {
  CallResult result;
  DoorRun run = Prepare();
  const int readableBefore = DropFileToolExit(dropPath_);
  const std::string named = plan_.line == LineKind::kDropFileSays ? DropFileLine(dropPath_) : "";
  local_ = plan_.line == LineKind::kLocal || named.starts_with("none, a local run");
  // A drop file that names no port gives the door no line: the caller's end
  // is never opened, so its hang-up is nothing the door could see.
  lineless_ = !local_ && named.starts_with("none");
  start_ = Clock::now();
  door_ = std::make_unique<DoorProcess>(run);
  const bool immediate = (plan_.ending == Ending::kHangUp && !lineless_) ||
                         plan_.ending == Ending::kSigterm || plan_.ending == Ending::kSighup ||
                         plan_.ending == Ending::kSigkill;
  // The time limit ends the call by itself; the soak only keeps typing.
  const milliseconds timeBound =
      plan_.ending == Ending::kTimeUsedUp
          ? milliseconds(3 * 60'000 / plan_.clockRate + 30'000)
          : plan_.endAt + milliseconds(plan_.ending == Ending::kIdle
                                           ? 241'000 / plan_.clockRate + 30'000
                                           : 60'000);
  // A hang-up signal, or a local caller's terminal closing (which sends one):
  // a door not yet started would die of it as any program would.
  const bool bySignal = plan_.ending == Ending::kSigterm || plan_.ending == Ending::kSighup ||
                        (plan_.ending == Ending::kHangUp && local_);
  bool fired = false;
  Clock::time_point firedAt;
  while (!Ended()) {
    if (!fired && plan_.quietBefore.count() > 0 && Elapsed() >= plan_.endAt - plan_.quietBefore) {
      quiet_ = true;
    }
    if (!fired && plan_.ending != Ending::kTimeUsedUp && Elapsed() >= plan_.endAt &&
        (!bySignal || DoorStarted())) {
      MakeEnding();
      fired = true;
      firedAt = Clock::now();
      if (immediate) break;
    }
    if (Elapsed() > timeBound) {
      ADD_FAILURE() << "the door still runs " << Elapsed().count() << " ms into a call that "
                    << (plan_.ending == Ending::kTimeUsedUp ? "had used its time"
                                                            : "should have ended")
                    << Circumstances() << "\n"
                    << door_->Describe();
      break;
    }
    if (!quiet_) Step();
    Pause(milliseconds(Between(random_, 5, 120)));
  }
  if (fired && immediate) {
    // Whatever stalled stays stalled: the door must end all the same.
    const auto giveUp = firedAt + kGoneAtLast;
    door_->WaitFor(
        [&] {
          for (Client& c : clients_) c.client->Pump();
          return Ended() || Clock::now() >= giveUp;
        },
        "the door to end", kGoneAtLast + kGoneAtLast);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - firedAt);
    if (!Ended()) {
      ADD_FAILURE() << "the door did not end within " << kGoneAtLast.count() << " ms of the "
                    << Name(plan_.ending) << Circumstances() << "\n"
                    << door_->Describe();
    } else if (took > kGoneWithin && plan_.ending != Ending::kSigkill) {
      ADD_FAILURE() << "the door ended " << took.count() << " ms after the " << Name(plan_.ending)
                    << " (at most " << kGoneWithin.count() << " ms)" << Circumstances() << "\n"
                    << door_->Describe();
    }
  }
  const bool killed = fired && plan_.ending == Ending::kSigkill;
  const int code = door_->Exit(milliseconds(10000));
  if (killed) {
    EXPECT_TRUE(code == 137 || code == 0) << "exit code " << code;
  } else {
    EXPECT_EQ(code, 0) << "the door's exit code\n" << door_->Describe();
  }
  if (plan_.ending == Ending::kTimeUsedUp && Saw("your time has expired")) {
    result.ending = "time used up";
  } else if (plan_.ending == Ending::kIdle && fired && Saw("Keyboard timeout")) {
    result.ending = "idle timeout";
  } else if (fired && plan_.ending != Ending::kIdle && plan_.ending != Ending::kTimeUsedUp) {
    result.ending = std::string(Name(plan_.ending));
  } else {
    result.ending = "the door's own end";
  }
  CheckAfter(killed);
  if (readableBefore == 0) {
    EXPECT_EQ(DropFileToolExit(dropPath_), 0)
        << "the drop file could be read before the call and not after:\n"
        << testing::ReadFileBytes(dropPath_);
  }
  return result;
}

void Call::CheckAfter(bool killed) {
  std::error_code error;
  for (fs::directory_iterator entry(callDir_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("san.")) {
      ADD_FAILURE() << "sanitizer report " << name << ":\n"
                    << testing::ReadFileBytes(entry->path().string()).substr(0, 6000);
    }
  }
  if (!killed) {
    // A pseudo-terminal whose caller hung up takes no settings any more.
    const bool lineHungUp = callerGone_ && plan_.line != LineKind::kTelnet;
    if (!lineHungUp) {
      EXPECT_TRUE(testing::SameSettings(door_->LineSettings(), door_->lineAtStart()))
          << "the line's terminal settings were not restored";
    }
    if (!consoleHungUp_) {
      EXPECT_TRUE(testing::SameSettings(door_->ConsoleSettings(), door_->consoleAtStart()))
          << "the console's terminal settings were not restored";
    }
    for (const auto& entry : fs::directory_iterator(socketDir_)) {
      ADD_FAILURE() << "left in the console's folder: " << entry.path().filename();
    }
    for (const auto& entry : fs::directory_iterator(nodeDir_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos) ADD_FAILURE() << "temporary file left: " << name;
    }
  }
  CheckClients();
  telnet_.reset();
  if (!killed) CheckNoProcessLeft();
}

// Every client ends once the door has, and leaves its terminal as it was.
void Call::CheckClients() {
  for (Client& c : clients_) {
    c.client->StartReading();
    const int code = c.client->Exit();
    if (code < 0) continue;  // the harness has said so
    if (!c.hungUp) {
      EXPECT_TRUE(testing::SameSettings(c.client->Settings(), c.client->atStart()))
          << "tarvo-console left its terminal changed\n"
          << c.client->Describe();
    }
  }
  clients_.clear();
}

// The call is the subreaper of what the door started: anything still its
// child now was left behind by the door.
void Call::CheckNoProcessLeft() {
  const std::string me = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state, parent;
    rest >> state >> parent;
    if (parent != me || state == "Z") continue;
    ADD_FAILURE() << "process left after the door ended: " << stat.substr(0, close + 1);
    kill(std::stoi(pid), SIGKILL);
    waitpid(std::stoi(pid), nullptr, 0);
  }
}

}  // namespace

int DropFileToolExit(const std::string& path) {
  const std::string command =
      "env -u DOOR_CONSOLE -u LD_PRELOAD DOOR_LINE=stdio " TARVO_DROPFILE_EXE " '" + path +
      "' >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string DropFileLine(const std::string& path) {
  const std::string command = "env -u DOOR_CONSOLE -u DOOR_LINE -u LD_PRELOAD " TARVO_DROPFILE_EXE
                              " '" +
                              path + "' 2>/dev/null </dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return "";
  std::string text;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), out)) > 0;)
    text.append(buffer.data(), n);
  pclose(out);
  constexpr std::string_view kLine = "\nLine: ";
  const size_t at = text.find(kLine);
  if (at == std::string::npos) return "";
  const size_t from = at + kLine.size();
  return text.substr(from, text.find('\n', from) - from);
}

CallResult RunCall(const Plan& plan, const std::string& ballotDir, const std::string& callDir) {
  return Call(plan, ballotDir, callDir).Run();
}

}  // namespace tarvo::soak
