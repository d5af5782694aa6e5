// The draws are made in a fixed order from the seed alone, so a call is the
// same on every run of the same build.
#include "soak/soak_plan.h"

#include <array>

#include "soak/soak_drop_files.h"

namespace tarvo::soak {
namespace {

template <typename T, size_t N>
T Weighted(Random& random, const std::array<std::pair<T, int>, N>& choices) {
  int total = 0;
  for (const auto& choice : choices) total += choice.second;
  int pick = Between(random, 0, total - 1);
  for (const auto& [value, weight] : choices) {
    if (pick < weight) return value;
    pick -= weight;
  }
  return choices.front().first;
}

bool OnStdio(LineKind line) { return line == LineKind::kStdioPty || line == LineKind::kStdioPipes; }

}  // namespace

int Between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

bool Chance(Random& random, int percent) { return Between(random, 0, 99) < percent; }

Plan DrawPlan(uint64_t seed, int ballots) {
  Random random(seed);
  Plan plan;
  plan.seed = seed;
  plan.ballot = Between(random, 0, ballots - 1);
  plan.line = Weighted<LineKind, 9>(random, {{{LineKind::kSerialPty, 14},
                                              {LineKind::kDropFileSays, 6},
                                              {LineKind::kStdioPty, 14},
                                              {LineKind::kStdioPipes, 12},
                                              {LineKind::kSocketPair, 12},
                                              {LineKind::kTcp, 12},
                                              {LineKind::kTcpRaw, 6},
                                              {LineKind::kTelnet, 10},
                                              {LineKind::kLocal, 10}}});
  plan.console = Weighted<ConsoleKind, 6>(random, {{{ConsoleKind::kUnset, 8},
                                                    {ConsoleKind::kNone, 6},
                                                    {ConsoleKind::kTty, 22},
                                                    {ConsoleKind::kPath, 20},
                                                    {ConsoleKind::kLinePath, 4},
                                                    {ConsoleKind::kSocket, 40}}});
  if (plan.console == ConsoleKind::kLinePath && plan.line != LineKind::kSerialPty) {
    plan.console = ConsoleKind::kTty;
  }
  plan.ending = Weighted<Ending, 7>(random, {{{Ending::kHangUp, 22},
                                              {Ending::kSigterm, 15},
                                              {Ending::kSighup, 15},
                                              {Ending::kSigkill, 10},
                                              {Ending::kTimeUsedUp, 10},
                                              {Ending::kIdle, 12},
                                              {Ending::kCallerQuits, 10}}});
  // A local caller hangs up by closing the console's terminal, which a
  // socket console does not have; nor has it a caller of its own to leave
  // through the menu: whoever attaches is the caller, and clients come and go.
  if (plan.line == LineKind::kLocal && plan.console == ConsoleKind::kSocket) {
    if (plan.ending == Ending::kHangUp) plan.ending = Ending::kSighup;
    if (plan.ending == Ending::kCallerQuits) plan.ending = Ending::kSigterm;
  }
  plan.drop = DrawDropFile(random);
  // The time limit and a local run need the soak's own drop file.
  const int minutes = plan.ending == Ending::kTimeUsedUp ? Between(random, 2, 3) : 60;
  if (plan.ending == Ending::kTimeUsedUp) plan.drop = OwnDoorSys("COM1:", minutes);
  if (plan.line == LineKind::kLocal) plan.drop = OwnDoorSys("COM0:", minutes);
  // The drop file's port is COM1, which the call's DOOR_COM1 names; the
  // minutes stay those of a call that must use up its time.
  if (plan.line == LineKind::kDropFileSays && plan.drop.label == "own DOOR.SYS") {
    plan.drop = OwnDoorSys("COM1:", minutes);
  }
  // Real time shows how soon the door sees an end; the keyboard timeout and
  // the time limit need a faster clock to come within the call.
  if (plan.ending == Ending::kIdle) {
    plan.clockRate = 40;
  } else if (plan.ending == Ending::kTimeUsedUp) {
    // Not faster: the minutes left are looked at in a second divisible by
    // 30, which a door busy redrawing for the caller can miss at a faster
    // clock.
    plan.clockRate = 5;
  } else {
    plan.clockRate = Chance(random, 50) ? 1 : 10;
  }
  // A third of the endings come in the first moments (the ANSI test, the
  // opening screens), the rest anywhere in the first seconds.
  plan.endAt =
      milliseconds(Chance(random, 30) ? Between(random, 0, 1500) : Between(random, 1500, 9000));
  if (OnStdio(plan.line) && plan.console == ConsoleKind::kLinePath) {
    plan.console = ConsoleKind::kTty;
  }
  // Some hang-ups and signals come while the door waits on a quiet caller
  // (at ten times the clock, past the idle re-opening at 50 seconds).
  if (plan.ending != Ending::kIdle && plan.ending != Ending::kTimeUsedUp && Chance(random, 30)) {
    plan.quietBefore = milliseconds(Between(random, 0, static_cast<int>(plan.endAt.count())));
  }
  return plan;
}

std::string_view Name(LineKind line) {
  switch (line) {
    case LineKind::kSerialPty:
      return "serial pty";
    case LineKind::kDropFileSays:
      return "drop file's port";
    case LineKind::kStdioPty:
      return "stdio pty";
    case LineKind::kStdioPipes:
      return "stdio pipes";
    case LineKind::kSocketPair:
      return "socket pair";
    case LineKind::kTcp:
      return "tcp telnet";
    case LineKind::kTcpRaw:
      return "tcp raw";
    case LineKind::kTelnet:
      return "telnet client";
    case LineKind::kLocal:
      return "local";
  }
  return "?";
}

std::string_view Name(ConsoleKind console) {
  switch (console) {
    case ConsoleKind::kUnset:
      return "unset";
    case ConsoleKind::kNone:
      return "none";
    case ConsoleKind::kTty:
      return "tty";
    case ConsoleKind::kPath:
      return "terminal path";
    case ConsoleKind::kLinePath:
      return "the line's path";
    case ConsoleKind::kSocket:
      return "socket";
  }
  return "?";
}

std::string_view Name(Ending ending) {
  switch (ending) {
    case Ending::kHangUp:
      return "hang-up";
    case Ending::kSigterm:
      return "SIGTERM";
    case Ending::kSighup:
      return "SIGHUP";
    case Ending::kSigkill:
      return "SIGKILL";
    case Ending::kTimeUsedUp:
      return "time used up";
    case Ending::kIdle:
      return "idle timeout";
    case Ending::kCallerQuits:
      return "caller quits";
  }
  return "?";
}

std::string Describe(const Plan& plan) {
  return std::string(Name(plan.line)) + ", console " + std::string(Name(plan.console)) + ", " +
         plan.drop.label + " (" + plan.drop.name + "), " + std::string(Name(plan.ending)) + " at " +
         std::to_string(plan.endAt.count()) + " ms" +
         (plan.quietBefore.count() > 0
              ? " after " + std::to_string(plan.quietBefore.count()) + " ms of quiet"
              : std::string()) +
         ", clock x" + std::to_string(plan.clockRate) + ", ballot " +
         std::to_string(plan.ballot + 1);
}

}  // namespace tarvo::soak
