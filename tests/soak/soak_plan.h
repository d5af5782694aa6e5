// One soak call as its seed draws it: the caller's line, the operator's
// console, the drop file, the door's clock, how the call ends and when. The
// same seed always draws the same call, so a failing seed replays alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::soak {

using std::chrono::milliseconds;
using Random = std::mt19937_64;

enum class LineKind {
  kSerialPty,     // DOOR_LINE names a pseudo-terminal, as a serial port
  kDropFileSays,  // the drop file's own port; DOOR_COM1 is a pseudo-terminal
  kStdioPty,      // standard input and output on a pseudo-terminal
  kStdioPipes,    // standard input and output on plain pipes
  kSocketPair,    // a socket pair at descriptor 3
  kTcp,           // TCP over 127.0.0.1 at descriptor 3, spoken to as telnet
  kTcpRaw,        // the same, as a plain byte stream
  kTelnet,        // the system's telnet client on a terminal of its own
  kLocal,         // no line: the caller sits at the console
};

enum class ConsoleKind {
  kUnset,     // DOOR_CONSOLE unset
  kNone,      // DOOR_CONSOLE=none
  kTty,       // the door's own terminal
  kPath,      // a terminal named by its path
  kLinePath,  // the caller's own terminal by its path (refused)
  kSocket,    // a socket that tarvo-console clients attach to
};

enum class Ending {
  kHangUp,  // the caller's end closes (the console's, in a local run)
  kSigterm,
  kSighup,
  kSigkill,
  kTimeUsedUp,   // few minutes left in the drop file
  kIdle,         // every key stops: the keyboard timeout
  kCallerQuits,  // the caller leaves through the menu
};

struct DropFile {
  std::string label;  // for the table: "DOOR.SYS sample", "own DOOR.SYS", ...
  std::string name;   // in the node's folder, as the configuration names it
  std::string bytes;
};

struct Plan {
  uint64_t seed = 0;
  LineKind line = LineKind::kSerialPty;
  ConsoleKind console = ConsoleKind::kUnset;
  DropFile drop;
  Ending ending = Ending::kHangUp;
  int clockRate = 1;      // 1: real time; otherwise libfaketime's speed-up
  milliseconds endAt{0};  // when the ending is made, from the door's start
  // Nobody types for this long before the ending: an ending in a wait.
  milliseconds quietBefore{0};
  int ballot = 0;  // which of the shared ballots
};

Plan DrawPlan(uint64_t seed, int ballots);

std::string_view Name(LineKind line);
std::string_view Name(ConsoleKind console);
std::string_view Name(Ending ending);
// How a seed's call is described in a failure list.
std::string Describe(const Plan& plan);

// A number in [low, high].
int Between(Random& random, int low, int high);
// True with the given chance in percent.
bool Chance(Random& random, int percent);

}  // namespace tarvo::soak
